#!/usr/bin/env python3
"""Drives a running baresip through its ctrl_tcp module: N sequential calls
(dial, wait until established, hang up, wait until closed), then prints the
CPU seconds per call and the resident memory of baresip, as nuo-sipua-bench
does for the console's engine.
   baresip-calls.py CTRL_PORT BARESIP_PID TARGET_URI CALLS"""
import os
import sys
import time

from baresip_control import Baresip


def wait_event(control, kind, seconds=10.0):
    if control.wait_event((kind,), seconds) is None:
        raise SystemExit("no %s within %.0f s" % (kind, seconds))


def cpu_seconds(pid):
    """User and system CPU seconds of all the process's threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return int(fields[11]) / tick, int(fields[12]) / tick


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    port, pid, target, calls = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    control = Baresip(port)
    rss_before = rss_kib(pid)
    start = (0.0, 0.0)
    for i in range(-1, calls):  # one call first, to warm up
        if i == 0:
            start = cpu_seconds(pid)
        control.send("dial", target)
        wait_event(control, "CALL_ESTABLISHED")
        control.send("hangup")
        wait_event(control, "CALL_CLOSED")
    user, system = (now - then for now, then in zip(cpu_seconds(pid), start))
    time.sleep(0.5)
    print("baresip: %d sequential calls" % calls)
    print("  CPU per call           %.3f ms (user %.3f ms, system %.3f ms)"
          % ((user + system) * 1e3 / calls, user * 1e3 / calls, system * 1e3 / calls))
    print("  RSS before the calls   %d kB" % rss_before)
    print("  RSS after the calls    %d kB" % rss_kib(pid))


main()
