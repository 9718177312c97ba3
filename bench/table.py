#!/usr/bin/env python3
"""Prints the figures of a benchmark run as one Markdown table: median, goal, reference, ratio.

Reads the Google Benchmark JSON files given; uses the median aggregate of every benchmark."""

import json
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def benchmarks(paths):
    """Every benchmark entry of the JSON files, with the name its repetitions share."""
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            yield b["run_name"].split("/iterations:")[0].split("/manual_time")[0], b


def medians(paths):
    found = {}
    for name, b in benchmarks(paths):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        # A run without repetitions has no aggregate; its one run stands for the median.
        if b.get("run_type") == "aggregate" or name not in found:
            found[name] = b
    return found


def maxima(paths):
    """The "max" aggregates, where a benchmark computes one."""
    found = {}
    for name, b in benchmarks(paths):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "max":
            found[name] = b
    return found


def seconds(b):
    return b["real_time"] * UNIT[b["time_unit"]]


def main():
    m = medians(sys.argv[1:])
    worst = maxima(sys.argv[1:])
    rows = []

    def get(name):
        return m.get(name)

    def time_row(figure, name, scale, unit, goal_value, goal_text, ref=None):
        b = get(name)
        if b is None:
            rows.append((figure, "missing", goal_text, "", "", "no"))
            return
        value = seconds(b) / scale
        r = get(ref) if ref else None
        ref_text = f"{seconds(r) / scale:.3g} {unit} (Qt)" if r else ""
        ratio = f"{value / (seconds(r) / scale):.2f}" if r else ""
        met = "" if goal_value is None else ("yes" if value <= goal_value else "**no**")
        rows.append((figure, f"{value:.3g} {unit}", goal_text, ref_text, ratio, met))

    def rate_row(figure, name, ref):
        b, r = get(name), get(ref)
        if b is None:
            rows.append((figure, "missing", "≥ 1,000,000/s", "", "", "no"))
            return
        value = b["items_per_second"]
        ref_text = f"{r['items_per_second'] / 1e6:.3g} M/s (Qt)" if r else ""
        ratio = f"{value / r['items_per_second']:.2f}" if r else ""
        rows.append((figure, f"{value / 1e6:.3g} M/s", "≥ 1 M/s", ref_text, ratio,
                     "yes" if value >= 1e6 else "**no**"))

    tick_goal = 0.02 * 50e-3 / 1e-6
    time_row("roll tick 1920×1080", "BM_RollTick/1920/1080", 1e-6, "µs", None, "(goal at 3840×2160)",
             "BM_RollTickQtFloor/1920/1080")
    time_row("roll tick 3840×2160", "BM_RollTick/3840/2160", 1e-6, "µs", tick_goal, "≤ 1000 µs",
             "BM_RollTickQtFloor/3840/2160")
    time_row("  tick, whole label repainted 1920×1080", "BM_RollTickFullRepaint/1920/1080", 1e-6, "µs", None,
             "(information)", "BM_RollTickFullRepaintQtFloor/1920/1080")
    time_row("  tick, whole label repainted 3840×2160", "BM_RollTickFullRepaint/3840/2160", 1e-6, "µs", None,
             "(information)", "BM_RollTickFullRepaintQtFloor/3840/2160")
    time_row("new game 1920×1080", "BM_NewGame", 1e-3, "ms", 10, "≤ 10 ms", "BM_NewGameQtFloor")
    time_row("settle", "BM_Settle", 1e-3, "ms", 0.2, "≤ 0.2 ms", "BM_SettleQtFloor")
    time_row("  keeping the game at a settle", "BM_KeepGame", 1e-3, "ms", 16, "≤ 16 ms", "BM_KeepGameQtFloor")
    k, kf = worst.get("BM_KeepGame"), worst.get("BM_KeepGameQtFloor")
    if k:
        ref_text = f"{kf['worst_ms']:.3g} ms (Qt)" if kf else ""
        ratio = f"{k['worst_ms'] / kf['worst_ms']:.2f}" if kf else ""
        rows.append(("  keeping the game, worst write", f"{k['worst_ms']:.3g} ms", "< 16 ms", ref_text, ratio,
                     "yes" if k["worst_ms"] < 16 else "**no**"))
    time_row("  kept game's text alone", "BM_FormatKeptGame", 1e-6, "µs", None, "(information)")

    s = get("BM_StartUp")
    if s:
        ratio = s["bingo_ms"] / s["floor_ms"]
        rows.append(("start-up to first frame", f"{s['bingo_ms']:.3g} ms", "ratio ≤ 1.3",
                     f"{s['floor_ms']:.3g} ms (floor)", f"{ratio:.2f}", "yes" if ratio <= 1.3 else "**no**"))
    p = get("BM_PeakMemory")
    if p:
        extra = p["bingo_MB"] - p["floor_MB"]
        rows.append(("peak RSS after a game of 99", f"{p['bingo_MB']:.3g} MB", "≤ floor + 30 MB",
                     f"{p['floor_MB']:.3g} MB (floor)", f"{p['bingo_MB'] / p['floor_MB']:.2f} (+{extra:.3g} MB)",
                     "yes" if extra <= 30 and p.get("cells") == 99 else "**no**"))
    i = get("BM_Idle")
    if i:
        extra = i["bingo_cpu_ms"] - i["floor_cpu_ms"]
        ok = extra <= 20 and i["timers"] == 0
        rows.append(("idle CPU over 10 s", f"{i['bingo_cpu_ms']:.3g} ms", "≤ floor + 20 ms; 0 own timers",
                     f"{i['floor_cpu_ms']:.3g} ms (floor)", f"+{extra:.3g} ms; {int(i['timers'])} own timers",
                     "yes" if ok else "**no**"))
        if "caret_cpu_ms" in i:
            rows.append(("  idle, floor with a focused line edit", f"{i['caret_cpu_ms']:.3g} ms", "(information)",
                         f"{i['floor_cpu_ms']:.3g} ms (floor)", f"+{i['caret_cpu_ms'] - i['floor_cpu_ms']:.3g} ms", ""))
    r = get("BM_RollingCpu")
    if r:
        rows.append(("rolling CPU over 10 s, 1920×1080", f"{r['core_percent']:.3g} % of a core", "≤ 5 %",
                     f"{r['cpu_ms']:.4g} ms CPU", "", "yes" if r["core_percent"] <= 5 else "**no**"))

    c = get("BM_SoundCues")
    if c:
        for key, value in sorted((k, v) for k, v in c.items() if k.endswith("_ms")):
            # Each cue within 50 ms, the medians of first and later cues within 20 ms.
            goal, limit = ("≤ 5 ms", 5) if key == "loop_gap_max_ms" else \
                ("≤ 20 ms", 20) if key.endswith("_median_ms") else ("≤ 50 ms", 50)
            figure = "largest loop gap, busy" if key == "loop_gap_max_ms" else \
                "sound heard after the press: " + key[:-3].replace("_", " ")
            rows.append((figure, f"{value:.3g} ms", goal, "null sink", "", "yes" if value <= limit else "**no**"))

    for arg, label in ((0, "CP932"), (1, "UTF-8"), (2, "UTF-16")):
        time_row(f"roster load 10,000 names, {label}", f"BM_RosterLoad/{arg}", 1e-3, "ms", 5, "≤ 5 ms",
                 "BM_RosterLoadQtFloor")
    time_row("editor, a million names: open to first paint", "BM_EditorOpen", 1e-3, "ms", 2000, "≤ 2 s",
             "BM_EditorOpenQtFloor")
    time_row("  editor, a million names: all in the box", "BM_EditorFilled", 1e-3, "ms", None, "(information)",
             "BM_EditorOpenQtFloor")
    time_row("  editor, a million names: \"登　録\"", "BM_EditorSave", 1e-3, "ms", None, "(information)")
    rate_row("TextToValue", "BM_TextToValue", "BM_TextToValueQtFloor")
    rate_row("RoundText", "BM_RoundText", "BM_RoundTextQtFloor")
    rate_row("FormatValue", "BM_FormatValue", "BM_FormatValueQtFloor")

    header = ("figure", "median", "goal", "reference", "ratio", "met")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
