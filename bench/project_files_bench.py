#!/usr/bin/env python3
"""Runs every case of project_files_bench.exe in a process of its own under
Wine and prints its time with the peak resident memory of that process
(the Linux side's measure; the program's own figure is what Windows reports).

usage: project_files_bench.py <build/bin folder>   (Wine variables set, as
tools/setup.sh sets them)"""
import os
import subprocess
import sys

CASES = ["json_1mb_200_levels", "json_100000_members", "json_array_20000_objects", "json_30000_levels",
         "xml_40000_attributes", "xml_100000_elements", "xml_100000_elements_tree",
         "xml_sheet_part_20000_cells", "xml_sheet_part_20000_made",
         "xlsx_sheet_20000_cells", "xlsx_a1_and_xfd1048576", "pagetext_0.46mb_line",
         "gettoken_0.46mb_line", "stringtable_2kb_refusal", "eds_count_2147483647"]


def run(exe, case):
    """Output and peak resident memory (MB) of one case's own process."""
    p = subprocess.Popen(["wine", exe, case], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = p.stdout.read()
    _, _, usage = os.wait4(p.pid, 0)
    p.returncode = 0
    return out, usage.ru_maxrss / 1024.0


def main(folder):
    exe = os.path.join(folder, "project_files_bench.exe")
    _, base = run(exe, "none")
    print("a program that does nothing: %.1f MB resident at most" % base)
    for case in CASES:
        out, peak = run(exe, case)
        line = out.strip().splitlines()[-1] if out.strip() else "(no output)"
        print("%s | peak resident %.1f MB" % (line, peak))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
