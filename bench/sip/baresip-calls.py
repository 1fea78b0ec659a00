#!/usr/bin/env python3
"""Drives a running baresip through its ctrl_tcp module: N sequential calls
(dial, wait until established, hang up, wait until closed), then prints the
CPU seconds per call and the resident memory of baresip, as nuo-sipua-bench
does for the console's engine.
   baresip-calls.py CTRL_PORT BARESIP_PID TARGET_URI CALLS"""
import json
import os
import socket
import sys
import time


def netstring(payload):
    data = json.dumps(payload).encode()
    return b"%d:%s," % (len(data), data)


class Control:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.buffer = b""

    def send(self, command, params=""):
        self.sock.sendall(netstring({"command": command, "params": params, "token": command}))

    def next_message(self):
        while True:
            colon = self.buffer.find(b":")
            if colon > 0:
                length = int(self.buffer[:colon])
                if len(self.buffer) >= colon + 1 + length + 1:
                    body = self.buffer[colon + 1:colon + 1 + length]
                    self.buffer = self.buffer[colon + 1 + length + 1:]
                    return json.loads(body)
            chunk = self.sock.recv(65536)
            if not chunk:
                raise SystemExit("baresip closed the control connection")
            self.buffer += chunk

    def wait_event(self, kind, deadline=10.0):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            message = self.next_message()
            if message.get("event") and message.get("type") == kind:
                return message
        raise SystemExit("no %s within %.0f s" % (kind, deadline))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    port, pid, target, calls = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    control = Control(port)
    rss_before = rss_kib(pid)
    start = 0.0
    for i in range(-1, calls):  # one call first, to warm up
        if i == 0:
            start = cpu_seconds(pid)
        control.send("dial", target)
        control.wait_event("CALL_ESTABLISHED")
        control.send("hangup")
        control.wait_event("CALL_CLOSED")
    cpu = cpu_seconds(pid) - start
    time.sleep(0.5)
    print("baresip: %d sequential calls" % calls)
    print("  CPU per call           %.4f s" % (cpu / calls))
    print("  RSS before the calls   %d kB" % rss_before)
    print("  RSS after the calls    %d kB" % rss_kib(pid))


main()
