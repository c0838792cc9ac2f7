#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the mail tests.

Listens on a free port, prints that port on a line of its own once it accepts connections, and
runs until its standard input ends. Every message it accepts is stored in FOLDER as N.envelope
(the sender, then one recipient a line), N.subject and N.body (as a mail reader decodes them),
N.date (the Date header in seconds since 1970) and, written last, N.eml (the data as received).
events.log gets one line per EHLO, login and DATA answer, so that a test can count connections
and tries.

Exits with 3, printing "no-aiosmtpd", when the aiosmtpd package is missing.
"""

import argparse
import email
import email.policy
import email.utils
import os
import logging
import sys
import threading
import warnings

try:
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword
except ImportError:
    print("no-aiosmtpd", flush=True)
    sys.exit(3)


class Sink:
    def __init__(self, folder, fail_once_marker):
        self.folder = folder
        self.fail_once_marker = fail_once_marker.encode() if fail_once_marker else None
        self.lock = threading.Lock()
        self.count = 0

    def event(self, text):
        with self.lock:
            with open(os.path.join(self.folder, "events.log"), "a", encoding="utf-8") as log:
                log.write(text + "\n")

    def write(self, name, data):
        # Written beside and renamed, so that a test never reads half a file.
        path = os.path.join(self.folder, name)
        with open(path + ".part", "wb") as out:
            out.write(data)
        os.rename(path + ".part", path)

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        self.event("EHLO " + hostname)
        return responses

    async def handle_DATA(self, server, session, envelope):
        data = envelope.original_content or envelope.content
        if self.fail_once_marker and self.fail_once_marker in data:
            self.fail_once_marker = None
            self.event("DATA refused")
            return "451 4.3.0 Try again later"
        with self.lock:
            self.count += 1
            number = self.count
        message = email.message_from_bytes(data, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain",))
        date = message["Date"]
        self.write(f"{number}.envelope",
                   "\n".join([envelope.mail_from] + envelope.rcpt_tos).encode())
        self.write(f"{number}.subject", str(message["Subject"] or "").encode())
        self.write(f"{number}.body",
                   body.get_content().replace("\r\n", "\n").encode() if body else b"")
        self.write(f"{number}.date",
                   str(int(email.utils.parsedate_to_datetime(date).timestamp())).encode()
                   if date else b"")
        self.write(f"{number}.eml", data)
        self.event(f"DATA accepted {number}")
        return "250 2.0.0 Accepted"


class FreePortController(Controller):
    """Binds port 0 and learns the port the system chose before the first connection."""

    def _trigger_server(self):
        self.port = self.server.sockets[0].getsockname()[1]
        super()._trigger_server()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--login", help="require this login")
    parser.add_argument("--password", default="")
    parser.add_argument("--fail-once", help="answer 451 to the first DATA holding this text")
    args = parser.parse_args()
    # Loopback logins without TLS are what the tests want; the warnings about them are noise.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    sink = Sink(args.folder, args.fail_once)
    options = {}
    if args.login is not None:
        def authenticate(server, session, envelope, mechanism, auth_data):
            accepted = (isinstance(auth_data, LoginPassword)
                        and auth_data.login == args.login.encode()
                        and auth_data.password == args.password.encode())
            sink.event(f"AUTH {mechanism} {'accepted' if accepted else 'refused'}")
            return AuthResult(success=accepted, handled=False)

        options = dict(authenticator=authenticate, auth_required=True, auth_require_tls=False)
    controller = FreePortController(sink, hostname="127.0.0.1", port=0,
                                    server_hostname="sink.test", **options)
    controller.start()
    print(controller.port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
