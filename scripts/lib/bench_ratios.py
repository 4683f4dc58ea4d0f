#!/usr/bin/env python3
"""Prints measured benchmark ratios next to their targets.

    bench_ratios.py --json FILE [--json FILE ...] "NUMERATOR DENOMINATOR TARGET LABEL" ...

Each FILE is the output of a Google Benchmark binary run with
--benchmark_format=json. Each ratio names two benchmarks, the largest allowed
value of numerator time / denominator time, and a label for the line:

    deltaE2000 / lcms2: 0.281 (target <= 0.333)

A benchmark run with repetitions is taken at its median. CPU time is used, so
that time spent descheduled on a busy machine does not count, except for
benchmarks that time themselves by the wall clock (UseRealTime or
UseManualTime, named ".../real_time" or ".../manual_time"): their real time
is used, since interactive work also waits for threads and the disk. The exit status
is 1 when a ratio misses its target or names a benchmark that did not run.
"""

import argparse
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_times(paths):
    """Benchmark name -> time in ns; the median where there are repetitions."""
    single = {}
    median = {}
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            report = json.load(handle)
        for entry in report.get("benchmarks", []):
            name = entry.get("run_name", entry["name"])
            wall = name.endswith(("/real_time", "/manual_time"))
            time_ns = entry["real_time" if wall else "cpu_time"] * UNIT_NS[entry.get("time_unit", "ns")]
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    median[name] = time_ns
            else:
                single.setdefault(name, time_ns)
    single.update(median)
    return single


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", action="append", default=[], metavar="FILE", help="Google Benchmark JSON output")
    parser.add_argument("ratios", nargs="+", metavar="RATIO", help='"NUMERATOR DENOMINATOR TARGET LABEL"')
    args = parser.parse_args()

    try:
        times = load_times(args.json)
    except (OSError, ValueError, KeyError) as error:
        print(f"cannot read the benchmark results: {error}", file=sys.stderr)
        return 2
    ok = True
    for entry in args.ratios:
        parts = entry.split(maxsplit=3)
        if len(parts) != 4:
            print(f"bad ratio, expected \"NUMERATOR DENOMINATOR TARGET LABEL\": {entry!r}", file=sys.stderr)
            return 2
        numerator, denominator, target_text, label = parts
        target = float(target_text)
        missing = [name for name in (numerator, denominator) if name not in times]
        if missing:
            print(f"{label}: not measured, {' and '.join(missing)} did not run (target <= {target_text})")
            ok = False
            continue
        ratio = times[numerator] / times[denominator]
        verdict = "" if ratio <= target else "  MISSED"
        print(f"{label}: {ratio:.3f} (target <= {target_text}){verdict}")
        ok = ok and ratio <= target
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
