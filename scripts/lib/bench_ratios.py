#!/usr/bin/env python3
"""Prints measured benchmark ratios next to their targets.

    bench_ratios.py --json FILE [--json FILE ...] "NUMERATOR DENOMINATOR TARGET LABEL" ...

Each FILE is the output of a Google Benchmark binary run with
--benchmark_format=json. Each ratio names two benchmarks, the largest allowed
value of numerator time / denominator time, and a label for the line:

    deltaE2000 / lcms2: 0.281 (target <= 0.333)

A benchmark run with repetitions is taken at its median. CPU time is used, so
that time spent descheduled on a busy machine does not count. The exit status
is 1 when a ratio misses its target or names a benchmark that did not run.

A denominator written as a duration ("4ms", "250us") makes the line a bound
on the numerator's wall-clock time, with its CPU time shown beside it:

    roll: 3.41 ms wall, 2.87 ms CPU (target <= 1 x 4ms)
"""

import argparse
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_times(paths):
    """Benchmark name -> CPU time in ns; the median where there are repetitions."""
    single = {}
    median = {}
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            report = json.load(handle)
        for entry in report.get("benchmarks", []):
            time_ns = entry["cpu_time"] * UNIT_NS[entry.get("time_unit", "ns")]
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    median[name] = time_ns
            else:
                single.setdefault(name, time_ns)
    single.update(median)
    return single


def load_wall_times(paths):
    """Benchmark name -> wall-clock time in ns, taken as load_times takes CPU time."""
    single = {}
    median = {}
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            report = json.load(handle)
        for entry in report.get("benchmarks", []):
            time_ns = entry["real_time"] * UNIT_NS[entry.get("time_unit", "ns")]
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    median[name] = time_ns
            else:
                single.setdefault(name, time_ns)
    single.update(median)
    return single


def duration_ns(text):
    """"4ms" -> 4e6; None when the text is not a duration."""
    for unit in sorted(UNIT_NS, key=len, reverse=True):
        if text.endswith(unit):
            try:
                return float(text[: -len(unit)]) * UNIT_NS[unit]
            except ValueError:
                return None
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", action="append", default=[], metavar="FILE", help="Google Benchmark JSON output")
    parser.add_argument("ratios", nargs="+", metavar="RATIO", help='"NUMERATOR DENOMINATOR TARGET LABEL"')
    args = parser.parse_args()

    try:
        times = load_times(args.json)
        wall_times = load_wall_times(args.json)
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
        bound = duration_ns(denominator)
        if bound is not None:
            if numerator not in wall_times:
                print(f"{label}: not measured, {numerator} did not run (target <= {target_text} x {denominator})")
                ok = False
                continue
            ratio = wall_times[numerator] / bound
            verdict = "" if ratio <= target else "  MISSED"
            print(f"{label}: {wall_times[numerator] / 1e6:.2f} ms wall, {times[numerator] / 1e6:.2f} ms CPU"
                  f" (target <= {target_text} x {denominator}){verdict}")
            ok = ok and ratio <= target
            continue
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
