"""baresip's ctrl_tcp module: commands out, events in (netstrings of JSON).
Shared by the benches and the fault scripts that drive a real baresip."""
import json
import socket
import time


def netstring(payload):
    data = json.dumps(payload).encode()
    return b"%d:%s," % (len(data), data)


class Baresip:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.buffer = b""

    def send(self, command, params=""):
        self.sock.sendall(netstring({"command": command, "params": params, "token": command}))

    def next_message(self, deadline):
        """The next message, or None once the monotonic deadline has passed."""
        while True:
            colon = self.buffer.find(b":")
            if colon > 0:
                length = int(self.buffer[:colon])
                if len(self.buffer) >= colon + 1 + length + 1:
                    body = self.buffer[colon + 1:colon + 1 + length]
                    self.buffer = self.buffer[colon + 1 + length + 1:]
                    return json.loads(body)
            self.sock.settimeout(max(0.05, deadline - time.monotonic()))
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                return None
            if not chunk:
                raise SystemExit("baresip closed the control connection")
            self.buffer += chunk

    def wait_event(self, kinds, seconds):
        """The type of the first event of one of the kinds, or None after seconds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            message = self.next_message(end)
            if message and message.get("event") and message.get("type") in kinds:
                return message.get("type")
        return None
