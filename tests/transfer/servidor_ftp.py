#!/usr/bin/env python3
"""A real FTP server for the transfer tests: binds 127.0.0.1 on a free port and prints it.

Usage: servidor_ftp.py ROOT [--tls CERTFILE] [--corta BYTES datos|muere] [--renombra libre]
Users: "cajero" / "secreto" may do everything; "lector" / "lectura" may only list and read; "subidor" / "subida"
may do everything but rename.
--renombra libre renames only onto a name that is free, as some servers do.
--corta makes it misbehave once an upload has brought BYTES bytes: "datos" drops that data connection (the
control connection answers on), "muere" ends the whole server on the spot, as a server that dies would.
The first line on standard output is the port; the server runs until its standard input closes.
"""
import os
import sys
import threading

try:
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
except ImportError:
    print("FALTA python3-pyftpdlib", flush=True)
    sys.exit(3)


def main():
    root = sys.argv[1]
    # Every command the clients send, for tests that check the mode and the type in use.
    import logging
    logging.basicConfig(filename=os.path.join(os.path.dirname(os.path.abspath(root)), "ftp_ordenes.log"),
                        filemode="w", level=logging.DEBUG)
    tls_cert = None
    corte = None
    solo_a_libre = False
    args = sys.argv[2:]
    while args:
        if args[0] == "--tls":
            tls_cert, args = args[1], args[2:]
        elif args[0] == "--corta":
            corte, args = (int(args[1]), args[2]), args[3:]
        elif args[0] == "--renombra" and len(args) > 1 and args[1] == "libre":
            solo_a_libre, args = True, args[2:]
        else:
            print("argumento desconocido " + args[0], flush=True)
            sys.exit(2)
    auth = DummyAuthorizer()
    auth.add_user("cajero", "secreto", root, perm="elradfmwMT")
    auth.add_user("lector", "lectura", root, perm="elr")
    auth.add_user("subidor", "subida", root, perm="elradmwMT")
    if tls_cert:
        try:
            from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        except ImportError:
            print("FALTA python3-openssl", flush=True)
            sys.exit(3)
        import OpenSSL  # noqa: F401  (pyftpdlib's TLS needs it)
        handler = TLS_FTPHandler
        handler.certfile = tls_cert

        class DatosTLS(TLS_DTPHandler):
            # libcurl starts the data channel's handshake as soon as it connects, before it sends the
            # transfer command; pyftpdlib would take that early traffic for a hang-up.
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                return super().readable()

        handler.dtp_handler = DatosTLS
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler = FTPHandler
    if corte:
        from pyftpdlib.handlers import DTPHandler

        limite, modo = corte

        class DatosCortados(handler.dtp_handler if tls_cert else DTPHandler):
            def handle_read(self):
                super().handle_read()
                if self.receive and self.tot_bytes_received >= limite and not self._closed:
                    if modo == "muere":
                        os._exit(0)
                    self._resp = ("426 Conexion de datos cortada; transfer aborted.", logging.warning)
                    self.close()

            handle_read_event = handle_read

        handler.dtp_handler = DatosCortados
    if solo_a_libre:
        base = handler

        class SoloALibre(base):
            def ftp_RNTO(self, path):
                if self._rnfr and os.path.exists(path):
                    self._rnfr = None
                    self.respond("550 El destino ya existe.")
                    return None
                return super().ftp_RNTO(path)

        handler = SoloALibre
    handler.authorizer = auth
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        server.close_all()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
