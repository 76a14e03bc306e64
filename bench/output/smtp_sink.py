#!/usr/bin/python3
"""A local SMTP sink for the mail benchmark: stores the last message it received in
FOLDER/last.eml and its envelope in FOLDER/last.env, writes its port to FOLDER/port and runs
until it is stopped.   usage: smtp_sink.py FOLDER"""
import os
import signal
import socket
import sys
import threading

from aiosmtpd.controller import Controller

folder = sys.argv[1]


class Sink:
    async def handle_DATA(self, server, session, envelope):
        with open(os.path.join(folder, "last.eml"), "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(os.path.join(folder, "last.env"), "w") as f:
            f.write("\n".join([envelope.mail_from, *envelope.rcpt_tos]) + "\n")
        return "250 stored"


with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
controller = Controller(Sink(), hostname="127.0.0.1", port=port, data_size_limit=0)
controller.start()
with open(os.path.join(folder, "port"), "w") as f:
    f.write(str(port))
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: stop.set())
signal.signal(signal.SIGINT, lambda *_: stop.set())
stop.wait()
controller.stop()
