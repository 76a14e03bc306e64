#!/usr/bin/python3
"""orvisto32 --mail against real SMTP sinks (aiosmtpd) and a desktop mail stub.

The fixture starts two sinks on free local ports that store every message with its envelope:
a plain one, and one that requires STARTTLS and AUTH with a throwaway certificate authority
made here by openssl (handed to orvisto32 through the test-only CA setting). Python's email
package reads what arrived.

usage: mail_delivery_test.py ORVISTO32
"""

import email
import email.policy
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

ORVISTO = None
USER, PASSWORD = "max", "geheim-Passw0rt"


class Store:
    def __init__(self):
        self.mails = []

    async def handle_DATA(self, server, session, envelope):
        self.mails.append({
            "from": envelope.mail_from,
            "rcpt": list(envelope.rcpt_tos),
            "data": envelope.original_content or envelope.content,
            "tls": session.ssl is not None,
            "login": session.authenticated,
            "helo": session.host_name,
        })
        return "250 stored"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER.encode() \
        and auth_data.password == PASSWORD.encode()
    return AuthResult(success=ok)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificates(folder):
    """A CA and a server certificate for 127.0.0.1 signed by it."""
    def run(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True, cwd=folder)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Orvisto Test CA",
        "-keyout", "ca.key", "-out", "ca.pem")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "ext.cnf"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "2",
        "-extfile", "ext.cnf", "-out", "server.pem")
    return os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")


def reg_string(name, value):
    if any(ord(c) < 32 for c in value):
        data = (value + "\0").encode("utf-16-le")
        return '"%s"=hex(1):%s' % (name, ",".join("%02x" % b for b in data))
    return '"%s"="%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"'))


def write_registry(folder, values):
    lines = ["Windows Registry Editor Version 5.00", "",
             "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]"]
    for name, value in values.items():
        if isinstance(value, bool) or isinstance(value, int):
            lines.append('"%s"=dword:%08x' % (name, int(value)))
        else:
            lines.append(reg_string(name, value))
    with open(os.path.join(folder, "HKEY_CURRENT_USER.reg"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n\n")


class MailDelivery(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="ov-mail-")
        ca, cert, key = make_certificates(cls.root)
        cls.ca = ca
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        cls.plain = Store()
        cls.secure = Store()
        cls.plain_port, cls.secure_port = free_port(), free_port()
        cls.controllers = [
            Controller(cls.plain, hostname="127.0.0.1", port=cls.plain_port),
            Controller(cls.secure, hostname="127.0.0.1", port=cls.secure_port, tls_context=context,
                       require_starttls=True, authenticator=authenticator, auth_require_tls=True,
                       auth_required=True),
        ]
        for c in cls.controllers:
            c.start()
        # A picture to send, made by the program itself.
        cls.picture = os.path.join(cls.root, "screen.bmp")
        subprocess.run(["convert", "-size", "64x48", "gradient:red-blue", "-type", "TrueColor", "BMP3:" + cls.picture],
                       check=True)

    @classmethod
    def tearDownClass(cls):
        for c in cls.controllers:
            c.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.plain.mails.clear()
        self.secure.mails.clear()
        self.dir = tempfile.mkdtemp(prefix="run-", dir=self.root)
        for sub in ("registry", "program", "runtime", "bin"):
            os.makedirs(os.path.join(self.dir, sub))
        os.chmod(os.path.join(self.dir, "runtime"), 0o700)
        self.program = os.path.join(self.dir, "program")
        self.options = {
            "MailService": 1, "GraphicAsAttach": 1, "AttachType": 1, "AttachDir": 0,
            "SmtpHost": "127.0.0.1:%d" % self.plain_port,
            "SmtpUserID": "",
            "SmtpMailFrom": "Jörg Maier <joerg@example.org>",
            "SmtpMailTo": "ann@example.org\r\nbob@example.org",
            "SmtpCopy": "cc@example.org",
            "SmtpBCopy": "hidden@example.org",
            "SmtpSubject": "Grüße vom Bildschirm\r\nBcc: injected@evil.example",
            "SmtpBody": "Schöne Grüße\r\nÄÖÜ äöü ß €\r\n.eine Zeile mit Punkt\r\n",
        }

    def run_mail(self, *args, stdin="", env=None):
        write_registry(os.path.join(self.dir, "registry"), self.options)
        environment = dict(os.environ)
        environment.update({
            "ORVISTO_REGISTRY_DIR": os.path.join(self.dir, "registry"),
            "ORVISTO_PROGRAM_DIR": self.program,
            "XDG_RUNTIME_DIR": os.path.join(self.dir, "runtime"),
            "HOME": self.dir,
            "QT_QPA_PLATFORM": "offscreen",
        })
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        environment.pop("DISPLAY", None)
        environment.update(env or {})
        return subprocess.run([ORVISTO, "--mail", *args], input=stdin.encode(), capture_output=True,
                              env=environment, timeout=120)

    def message(self, stored):
        return email.message_from_bytes(stored["data"], policy=email.policy.default)

    def test_delivers_the_picture_with_intact_texts(self):
        r = self.run_mail(self.picture)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.plain.mails), 1)
        stored = self.plain.mails[0]
        self.assertEqual(stored["from"], "joerg@example.org")
        self.assertEqual(sorted(stored["rcpt"]),
                         ["ann@example.org", "bob@example.org", "cc@example.org", "hidden@example.org"])
        m = self.message(stored)
        self.assertIsNone(m["Bcc"])
        self.assertNotIn(b"hidden@example.org", stored["data"])
        self.assertNotIn(b"injected", b"".join(l for l in stored["data"].split(b"\r\n")
                                               if l.lower().startswith(b"bcc")))
        self.assertEqual(str(m["Subject"]), "Grüße vom Bildschirm  Bcc: injected@evil.example")
        self.assertEqual(m["From"].addresses[0].display_name, "Jörg Maier")
        self.assertEqual([a.addr_spec for a in m["To"].addresses], ["ann@example.org", "bob@example.org"])
        self.assertEqual([a.addr_spec for a in m["Cc"].addresses], ["cc@example.org"])
        self.assertIsNotNone(m["Date"].datetime)
        self.assertTrue(m["Message-ID"].endswith("@example.org>"))
        self.assertEqual(m.get_body(("plain",)).get_content().replace("\r\n", "\n"),
                         "Schöne Grüße\nÄÖÜ äöü ß €\n.eine Zeile mit Punkt\n")
        attachments = list(m.iter_attachments())
        self.assertEqual(len(attachments), 1)
        a = attachments[0]
        self.assertEqual(a.get_content_type(), "image/jpeg")
        self.assertEqual(a.get_filename(), "Attachfile.jpg")
        with open(os.path.join(self.program, "Attachfile.jpg"), "rb") as f:
            self.assertEqual(a.get_content(), f.read())
        self.assertTrue(a.get_content().startswith(b"\xff\xd8"))

    def test_numbered_bitmap_attachment_decodes_to_the_file(self):
        attach = os.path.join(self.program, "Attach")
        os.makedirs(attach)
        for name in ("Attachfile_3.bmp", "Attachfile_x.bmp"):
            open(os.path.join(attach, name), "wb").close()
        with open(os.path.join(self.program, "OV5.ini"), "w") as f:
            f.write("[Entrys]\r\nAttach=%s\r\n" % attach)
        self.options.update({"AttachType": 0, "AttachDir": 1})
        r = self.run_mail(self.picture)
        self.assertEqual(r.returncode, 0, r.stderr)
        a = list(self.message(self.plain.mails[0]).iter_attachments())[0]
        self.assertEqual(a.get_content_type(), "image/bmp")
        self.assertEqual(a.get_filename(), "Attachfile_4.bmp")
        with open(os.path.join(attach, "Attachfile_4.bmp"), "rb") as f:
            self.assertEqual(a.get_content(), f.read())
        with open(self.picture, "rb") as f:
            self.assertEqual(a.get_content()[54:], f.read()[54:], "the pixels of a 24-bit bitmap go out as they are")

    def test_starttls_and_login_with_the_test_ca(self):
        self.options.update({"SmtpHost": "127.0.0.1:%d" % self.secure_port, "SmtpUserID": USER})
        r = self.run_mail(self.picture, stdin=PASSWORD + "\n", env={"ORVISTO_TEST_SMTP_CA_FILE": self.ca})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.secure.mails), 1)
        stored = self.secure.mails[0]
        self.assertTrue(stored["tls"])
        self.assertTrue(stored["login"])
        self.assertEqual(stored["helo"], USER, "the user ID is the greeting name")
        self.assertNotIn(PASSWORD.encode(), r.stderr + r.stdout)

    def test_refusals_send_nothing_and_say_why_in_one_line(self):
        cases = [
            # an untrusted certificate: no CA given
            ({"SmtpHost": "127.0.0.1:%d" % self.secure_port, "SmtpUserID": USER}, {}, PASSWORD + "\n", None),
            # a wrong password
            ({"SmtpHost": "127.0.0.1:%d" % self.secure_port, "SmtpUserID": USER},
             {"ORVISTO_TEST_SMTP_CA_FILE": self.ca}, "falsch\n", None),
            # a password, but a server without STARTTLS: the password is not sent in the clear
            ({"SmtpUserID": USER}, {}, PASSWORD + "\n", "encryption"),
            ({"SmtpMailTo": "ann@example.org\r\nnot an address"}, {}, "", "not an address"),
            ({"SmtpMailFrom": ""}, {}, "", "sender"),
            ({"SmtpHost": "127.0.0.1:%d/evil" % self.plain_port}, {}, "", "not valid"),
            ({"AttachDir": 1}, {}, "", "attachment folder"),
        ]
        for options, env, stdin, said in cases:
            with self.subTest(options=options):
                self.setUp()
                self.options.update(options)
                r = self.run_mail(self.picture, stdin=stdin, env=env)
                self.assertEqual(r.returncode, 1, r.stderr)
                lines = r.stderr.decode().strip().splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                if said:
                    self.assertIn(said, lines[0])
                self.assertNotIn(PASSWORD, lines[0])
                self.assertEqual(self.plain.mails + self.secure.mails, [])

    def test_usage(self):
        self.assertEqual(self.run_mail().returncode, 2)
        self.assertEqual(self.run_mail("a.bmp", "b.bmp").returncode, 2)
        self.assertEqual(self.run_mail("--bogus", self.picture).returncode, 2)
        r = self.run_mail(os.path.join(self.dir, "missing.bmp"))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(len(r.stderr.decode().strip().splitlines()), 1)
        help_text = subprocess.run([ORVISTO, "--help"], capture_output=True, text=True).stdout
        self.assertIn("--mail FILE", help_text)

    def stub(self, name, exit_code=0):
        """A program that records its arguments, one per line, and exits with exit_code."""
        path = os.path.join(self.dir, "bin", name)
        record = os.path.join(self.dir, name + ".args")
        with open(path, "w") as f:
            f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%%s\\n' \"$a\" >> '%s'; done\nexit %d\n" % (record, exit_code))
        os.chmod(path, 0o755)
        return record

    def test_desktop_mail_receives_the_attachment(self):
        self.options.update({"MailService": 0, "MapiMailTo": "ann@example.org", "MapiSubject": "Grüße & mehr",
                             "MapiBody": "Hallo"})
        record = self.stub("mailer")
        r = self.run_mail(self.picture, env={"MAILER": os.path.join(self.dir, "bin", "mailer")})
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(record) as f:
            url = f.read().strip()
        parsed = urllib.parse.urlsplit(url)
        self.assertEqual(parsed.scheme, "mailto")
        self.assertEqual(parsed.path, "ann@example.org")
        query = urllib.parse.parse_qs(parsed.query)
        self.assertEqual(query["subject"], ["Grüße & mehr"])
        self.assertEqual(query["body"], ["Hallo"])
        attached = [urllib.parse.unquote(urllib.parse.urlsplit(a).path) for a in query["attach"]]
        self.assertEqual(attached, [os.path.join(self.program, "Attachfile.jpg")])
        # The mail program fails: exit 1 naming its status.
        self.stub("mailer", exit_code=3)
        r = self.run_mail(self.picture, env={"MAILER": os.path.join(self.dir, "bin", "mailer")})
        self.assertEqual(r.returncode, 1)

    def test_mail_link_is_percent_encoded(self):
        self.options.update({"MailService": 2})
        record = self.stub("xdg-open")
        r = self.run_mail(self.picture, env={"PATH": os.path.join(self.dir, "bin") + ":" + os.environ["PATH"]})
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(record) as f:
            self.assertEqual(f.read().strip(), "mailto:support@velantic.example"
                             "?subject=Orvisto%205.0%20-%20Screenshot&body=Guten%20Tag%2C")


if __name__ == "__main__":
    ORVISTO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
