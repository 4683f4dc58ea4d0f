#!/usr/bin/env python3
"""Prints measured benchmark ratios next to their targets; exits 1 when one is missed.

    bench_ratios.py --json FILE [--json FILE ...] [--ratios FILE ...] ["RATIO LINE" ...]

Each --json FILE is the output of a Google Benchmark binary run with
--benchmark_format=json. Ratio lines come from --ratios files (bench/*.ratios)
and from the command line, in that order.

Ratio line format, one per line (blank lines and lines starting with # are
skipped):

    [CLOCK] NUMERATOR DENOMINATOR TARGET LABEL

    CLOCK        optional: "wall" (the benchmark's real_time) for interactive
                 work, where worker threads, file syncs and waiting count;
                 "cpu" (cpu_time) for pure computation. Without it: cpu, as
                 lines written before the word existed meant.
    NUMERATOR    a benchmark name as the JSON reports it (run_name).
    DENOMINATOR  a benchmark name, or a fixed duration written as a number
                 with its unit (ns, us, ms, s), e.g. 1ms: then the line is an
                 absolute limit, TARGET times that duration.
    TARGET       the largest allowed value of NUMERATOR / DENOMINATOR.
    LABEL        the rest of the line, printed with the result.

Examples:

    BM_DeltaE2000_Velmar BM_DeltaE2000_Lcms2 0.333 deltaE2000 / lcms2
    wall BM_OpenPicker_20000 BM_OpenQColorDialog 2 open picker / QColorDialog
    wall BM_NearestColorAction_20000 1ms 3 nearest-colour action (ms)

A benchmark run with repetitions is taken at its median (its single time
otherwise). Output, one line per ratio:

    deltaE2000 / lcms2: 0.281 (cpu, target <= 0.333)

The exit status is 1 when a ratio misses its target, or names a benchmark that
did not run or reported an error (a line that cannot be checked counts as
missed); 2 when a line or a results file cannot be read; else 0.
"""

import argparse
import json
import re
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
CLOCK_FIELDS = {"cpu": "cpu_time", "wall": "real_time"}
DURATION = re.compile(r"^([0-9]+(?:\.[0-9]*)?|\.[0-9]+)(ns|us|ms|s)$")


class RatioError(ValueError):
    pass


def load_times(paths):
    """Benchmark name -> {"cpu": ns, "wall": ns}; the median where there are
    repetitions. Runs that reported an error are left out."""
    single = {}
    median = {}
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            report = json.load(handle)
        for entry in report.get("benchmarks", []):
            if entry.get("error_occurred") or entry.get("skipped"):
                continue
            unit = UNIT_NS[entry.get("time_unit", "ns")]
            times = {clock: entry[field] * unit for clock, field in CLOCK_FIELDS.items()}
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    median[name] = times
            else:
                single.setdefault(name, times)
    single.update(median)
    return single


def parse_ratio(line):
    """(clock, numerator, denominator, fixed_ns or None, target, target_text, label)."""
    parts = line.split(maxsplit=1)
    clock = "cpu"
    if parts and parts[0] in CLOCK_FIELDS:
        clock = parts[0]
        line = parts[1] if len(parts) > 1 else ""
    parts = line.split(maxsplit=3)
    if len(parts) != 4:
        raise RatioError('expected "[wall|cpu] NUMERATOR DENOMINATOR TARGET LABEL"')
    numerator, denominator, target_text, label = parts
    try:
        target = float(target_text)
    except ValueError:
        raise RatioError(f"target {target_text!r} is not a number") from None
    if not target > 0:
        raise RatioError(f"target {target_text!r} must be positive")
    fixed_ns = None
    duration = DURATION.match(denominator)
    if duration:
        fixed_ns = float(duration.group(1)) * UNIT_NS[duration.group(2)]
        if not fixed_ns > 0:
            raise RatioError(f"duration {denominator!r} must be positive")
    return clock, numerator, denominator, fixed_ns, target, target_text, label


def read_ratio_lines(paths, extra):
    lines = []
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            for number, line in enumerate(handle, 1):
                lines.append((f"{path}:{number}", line.strip()))
    lines.extend((f"argument {index}", line.strip()) for index, line in enumerate(extra, 1))
    return [(where, line) for where, line in lines if line and not line.startswith("#")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", action="append", default=[], metavar="FILE", help="Google Benchmark JSON output")
    parser.add_argument("--ratios", action="append", default=[], metavar="FILE", help="a file of ratio lines")
    parser.add_argument("lines", nargs="*", metavar="RATIO", help='"[wall|cpu] NUMERATOR DENOMINATOR TARGET LABEL"')
    args = parser.parse_args()

    try:
        times = load_times(args.json)
        lines = read_ratio_lines(args.ratios, args.lines)
        ratios = [(where, parse_ratio(line)) for where, line in lines]
    except RatioError as error:
        print(f"bad ratio line: {error}", file=sys.stderr)
        return 2
    except (OSError, ValueError, KeyError) as error:
        print(f"cannot read the benchmark results or ratios: {error}", file=sys.stderr)
        return 2
    if not ratios:
        print("no ratio lines given", file=sys.stderr)
        return 2

    ok = True
    for _, (clock, numerator, denominator, fixed_ns, target, target_text, label) in ratios:
        names = [numerator] if fixed_ns is not None else [numerator, denominator]
        missing = [name for name in names if name not in times]
        if missing:
            print(f"{label}: MISSED, not measured: {' and '.join(missing)} did not run or failed "
                  f"({clock}, target <= {target_text})")
            ok = False
            continue
        below = times[denominator][clock] if fixed_ns is None else fixed_ns
        if not below > 0:
            print(f"{label}: MISSED, {denominator} took no time ({clock}, target <= {target_text})")
            ok = False
            continue
        ratio = times[numerator][clock] / below
        verdict = "" if ratio <= target else "  MISSED"
        # Wall-clock lines show the CPU time beside them: the gap is waiting.
        beside = ""
        if clock == "wall":
            cpu_ms = times[numerator]["cpu"] / 1e6
            beside = f"; {numerator} {times[numerator]['wall'] / 1e6:.3f} ms wall, {cpu_ms:.3f} ms CPU"
        print(f"{label}: {ratio:.3f} ({clock}, target <= {target_text}{beside}){verdict}")
        ok = ok and ratio <= target
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
