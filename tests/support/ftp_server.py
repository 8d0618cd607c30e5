# The tests' FTP server: pyftpdlib on 127.0.0.1 only. Arguments: root folder, user, password,
# the file to write the port into, the port (0: the system picks one) and a comma-separated
# list of faults, each acting on organism files (paths holding "/F1/rude/") only:
#   refuse-dele      DELE answers 550 and deletes nothing
#   lose-dele-reply  DELE deletes the file, then closes that connection without a reply
#   die-at-dele      DELE ends the server before it deletes anything
#   die-after-dele   DELE deletes the file, then ends the server before it answers
#   die-retr         RETR sends half of the file, then ends the server
#   die-stor         STOR writes half of what arrives, then ends the server
#   die-after-rnto   a rename is done, then the server ends before it answers
import errno, os, sys, logging, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, portfile, port, faults = sys.argv[1:7]
faults = set(f for f in faults.split(",") if f)
logging.basicConfig(level=logging.CRITICAL)


def organism(path):
    return "/F1/rude/" in path.replace(os.sep, "/")


def die():
    os._exit(3)


class HalfThenDie:
    """A file that passes on half of the first piece, then ends the server."""

    def __init__(self, f):
        self.f = f
        self.name = f.name
        self.closed = False
        self.sent = False

    def read(self, n):
        if self.sent:
            die()
        data = self.f.read(n)
        self.sent = True
        return data[: max(1, len(data) // 2)]

    def write(self, data):
        self.f.write(data[: len(data) // 2])
        self.f.flush()
        die()

    def close(self):
        self.f.close()
        self.closed = True


class FaultyFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        if organism(filename) and (("r" in mode and "die-retr" in faults) or ("w" in mode and "die-stor" in faults)):
            return HalfThenDie(f)
        return f


class Handler(FTPHandler):
    def ftp_DELE(self, path):
        if organism(path):
            if "refuse-dele" in faults:
                self.respond("550 Deleting is not allowed here.")
                return
            if "die-at-dele" in faults:
                die()
            if "lose-dele-reply" in faults:
                self.run_as_current_user(self.fs.remove, path)
                self.close()
                return
            if "die-after-dele" in faults:
                self.run_as_current_user(self.fs.remove, path)
                die()
        return super().ftp_DELE(path)

    def ftp_RNTO(self, path):
        if organism(path) and "die-after-rnto" in faults and self._rnfr:
            self.run_as_current_user(self.fs.rename, self._rnfr, path)
            die()
        return super().ftp_RNTO(path)


auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = auth
Handler.abstracted_fs = FaultyFS
Handler.auth_failed_timeout = 0
Handler.use_sendfile = False
# A restart asks for the port it had; another test's connection may hold that port for a
# moment, so the bind is tried again for a while before the start counts as failed.
for attempt in range(80):
    try:
        server = FTPServer(("127.0.0.1", int(port)), Handler)
        break
    except OSError as e:
        # pyftpdlib wraps the bind's error in one of its own.
        code = e.errno if e.errno is not None else getattr(e.args[0] if e.args else None, "errno", None)
        if code != errno.EADDRINUSE or int(port) == 0 or attempt == 79:
            raise
        time.sleep(0.05)
with open(portfile + ".tmp", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
