#!/usr/bin/env python3
"""Closes of the real console after a call from a real SIP phone (baresip):
each cycle starts the console registered at a sipp registrar, baresip calls
it (the console answers by itself), the call stays up a second, then a
SIGTERM comes right after the console saw baresip hang up, with the call
still up, or 0-300 ms after baresip sent its BYE (racing the call's end),
in turn. Prints each close's time and exit (rc or signal, core
file) and the totals; core files are kept and named. Long runs are off by
default: nothing runs unless NUO_FAULTS_BARESIP_CLOSES gives the number of
cycles. Needs the sound server (scripts/audio-env.sh), sipp and baresip.
   NUO_FAULTS_BARESIP_CLOSES=50 scripts/audio-env.sh \
       python3 tests/faults/baresip-closes.py build/bin [FIRST_PORT]"""
import random
import os
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.join(HERE, "..", "..", "bench", "sip")
sys.path.insert(0, BENCH)
from baresip_control import Baresip  # noqa: E402


def wait_port(port, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return True
        except OSError:
            time.sleep(0.1)
    return False


def main():
    cycles = int(os.environ.get("NUO_FAULTS_BARESIP_CLOSES", "0"))
    if cycles <= 0:
        print("baresip-closes: NUO_FAULTS_BARESIP_CLOSES is not set, nothing to do")
        return 0
    if not shutil.which("baresip") or not shutil.which("sipp"):
        print("baresip-closes: needs baresip and sipp", file=sys.stderr)
        return 2
    bin_dir = os.path.abspath(sys.argv[1])
    first_port = int(sys.argv[2]) if len(sys.argv) > 2 else 47100
    # baresip takes its SIP port and the next one (TLS)
    registrar_port, console_port, baresip_port, control_port = (first_port + i for i in (0, 1, 2, 5))
    root = tempfile.mkdtemp(prefix="exitcrash-", dir="/tmp")
    app, user, run, cores = (os.path.join(root, d) for d in ("app", "user", "run", "cores"))
    for d in (app + "/Lib", user, run, cores):
        os.makedirs(d)
    os.chmod(run, 0o700)
    for name in os.listdir(bin_dir + "/Lib"):
        shutil.copy(os.path.join(bin_dir, "Lib", name), app + "/Lib")
    env = dict(os.environ, NUOCONSOLE_APP_DIR=app, NUOCONSOLE_USER_DIR=user, XDG_RUNTIME_DIR=run,
               QT_QPA_PLATFORM="offscreen", NUOCONSOLE_NONINTERACTIVE="1",
               NUOCONSOLE_AUTO_ANSWER="1")
    settings = [
        ["init"],
        ["set", "cti", "CTIMANAGER", "SERVERIP", "127.0.0.1"],
        ["set", "cti", "CTIMANAGER", "SERVERPORT", "9"],
        ["set", "main", "LOG", "VERBOSE", "3"],
        ["set", "main", "SIP", "SIPName", "2001"],
        ["set", "main", "SIP", "SIPAuthLogin", "2001"],
        ["set", "main", "SIP", "SIPAuthPassword", "pw2001"],
        ["set", "main", "SIP", "SIPDomain", "127.0.0.1"],
        ["set", "main", "SIP", "SIPProxy", "127.0.0.1:%d" % registrar_port],
        ["set", "main", "NETWORK", "SIPPort", str(console_port)],
        ["set", "main", "CODECS", "CODEC_1", "G711 U-LAW"],
    ]
    for args in settings:
        subprocess.run([bin_dir + "/nuoconsole-config"] + args, env=env, check=True,
                       stdout=subprocess.DEVNULL)
    helpers = []
    current = [None]
    try:
        helpers.append(subprocess.Popen(
            ["sipp", "-sf", os.path.join(BENCH, "registrar.xml"), "-i", "127.0.0.1",
             "-p", str(registrar_port), "-nostdin", "-m", "1000000"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.makedirs(root + "/baresip")
        with open(root + "/baresip/config", "w") as f:
            f.write("poll_method epoll\nnet_interface 127.0.0.1\n"
                    "sip_listen 127.0.0.1:%d\nmodule_path /usr/lib/baresip/modules\n"
                    "module g711.so\nmodule ausine.so\nmodule_app account.so\nmodule_app menu.so\n"
                    "module_app ctrl_tcp.so\nctrl_tcp_listen 127.0.0.1:%d\n"
                    "audio_player none\naudio_source ausine,440\nausrc_srate 48000\nausrc_channels 2\naudio_alert none\n"
                    % (baresip_port, control_port))
        with open(root + "/baresip/accounts", "w") as f:
            f.write("<sip:5551234@127.0.0.1:%d>;auth_pass=pw;regint=3600\n" % registrar_port)
        helpers.append(subprocess.Popen(["baresip", "-f", root + "/baresip"],
                                        stdout=open(root + "/baresip.out", "w"),
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL))
        if not wait_port(control_port):
            print(open(root + "/baresip.out").read())
            return 1
        phone = Baresip(control_port)
        target = "sip:2001@127.0.0.1:%d" % console_port

        def limits():
            resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

        results = {"after": [], "during": [], "racing": []}
        noisy = {}  # line written on stderr by a clean close -> how many closes
        bad = []
        for i in range(cycles):
            mode = ("after", "during", "racing")[i % 3]
            cwd = os.path.join(root, "cwd%d" % i)
            os.makedirs(cwd)
            log = os.path.join(app, "Log", "VALIDATE_%s.log" % time.strftime("%Y-%m-%d"))
            start = os.path.getsize(log) if os.path.exists(log) else 0

            def seen(text):
                try:
                    with open(log, "rb") as f:
                        f.seek(start)
                        return text.encode() in f.read()
                except OSError:
                    return False

            stderr_path = os.path.join(cwd, "stderr")
            console = current[0] = subprocess.Popen([bin_dir + "/nuoconsole"], env=env, cwd=cwd,
                                       preexec_fn=limits, stdout=subprocess.DEVNULL,
                                       stderr=open(stderr_path, "w"))
            end = time.monotonic() + 60
            while not seen("State: STATE_ONLINE") and time.monotonic() < end:
                time.sleep(0.1)
            phone.send("dial", target)
            established = phone.wait_event(("CALL_ESTABLISHED",), 20) is not None
            time.sleep(1.0)
            if mode == "after":
                phone.send("hangup")
                phone.wait_event(("CALL_CLOSED",), 10)
                # the console's own view of the end of the call
                end = time.monotonic() + 5
                while time.monotonic() < end:
                    with open(log, "rb") as f:
                        f.seek(start)
                        text = f.read()
                    if text.rfind(b"State: STATE_ONLINE") > text.find(b"State: STATE_INCALL") >= 0:
                        break
                    time.sleep(0.02)
            if mode == "racing":
                phone.send("hangup")
                time.sleep(random.uniform(0.0, 0.3))
            t0 = time.monotonic()
            console.send_signal(signal.SIGTERM)
            try:
                rc = console.wait(60)
            except subprocess.TimeoutExpired:
                console.kill()
                rc = "hang"
            ms = int((time.monotonic() - t0) * 1000)
            if mode != "after":
                phone.send("hangup")
                phone.wait_event(("CALL_CLOSED",), 5)
            core = [n for n in os.listdir(cwd) if n.startswith("core")]
            exit_text = ("signal %d" % -rc) if isinstance(rc, int) and rc < 0 else "rc %s" % rc
            print("close %d %s: %d ms, %s%s%s" % (
                i + 1, {"after": "after the call", "during": "with the call up",
                        "racing": "at the hang-up"}[mode], ms, exit_text,
                "" if established else " (call not established)",
                (", core " + os.path.join(cwd, core[0])) if core else ""), flush=True)
            results[mode].append(ms)
            if rc != 0 or core:
                bad.append("close %d %s: %s %s" % (i + 1, mode, exit_text, open(stderr_path).read()[-500:]))
            else:
                for line in set(open(stderr_path, errors="replace").read().splitlines()):
                    noisy[line] = noisy.get(line, 0) + 1
                shutil.rmtree(cwd)

        def figures(v):
            if not v:
                return "none"
            v = sorted(v)
            return "min %d, median %d, max %d ms" % (v[0], v[len(v) // 2], v[-1])

        print("[ FIGURE   ] %d closes after a baresip call: %d clean, %d not" % (
            cycles, cycles - len(bad), len(bad)))
        print("[ FIGURE   ] SIGTERM to exit after the call ended: %s" % figures(results["after"]))
        print("[ FIGURE   ] SIGTERM to exit with the call up: %s" % figures(results["during"]))
        print("[ FIGURE   ] SIGTERM to exit at the hang-up: %s" % figures(results["racing"]))
        for line, count in sorted(noisy.items()):
            print("[ FIGURE   ] clean closes with %r on stderr: %d" % (line, count))
        for line in bad:
            print("  " + line)
        print("files (logs, cores of the bad closes): %s" % root)
        return 1 if bad else 0
    finally:
        if current[0] and current[0].poll() is None:
            current[0].kill()
        for p in helpers:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


sys.exit(main())
