#!/usr/bin/python3
"""HTTPS server for the tests: serves a folder (GET, HEAD) and stores multipart uploads.

Usage: servidor_https.py ROOT CERT.pem [POST_STATUS]
Prints the port it listens on (127.0.0.1, a free port) on its first line, then serves until stdin closes.
A POST to any path with ?ruta_destino=FOLDER/NAME stores the part named "archivo" under ROOT and answers
POST_STATUS (200 unless told); the raw body of the last POST is kept as ROOT/../ultimo_post.bin.
"""
import http.server
import os
import ssl
import sys
import threading
import urllib.parse

raiz = os.path.abspath(sys.argv[1])
certificado = sys.argv[2]
estado_post = int(sys.argv[3]) if len(sys.argv) > 3 else 200


class Manejador(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=raiz, **k)

    def log_message(self, *a):
        pass

    def do_POST(self):
        largo = int(self.headers.get("Content-Length", "0"))
        cuerpo = self.rfile.read(largo)
        with open(os.path.join(os.path.dirname(raiz), "ultimo_post.bin"), "wb") as f:
            f.write(cuerpo)
        consulta = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
        destino = consulta.get("ruta_destino", [""])[0]
        tipo = self.headers.get("Content-Type", "")
        limite = tipo.split("boundary=", 1)[1].encode() if "boundary=" in tipo else b""
        ruta = os.path.normpath(os.path.join(raiz, destino))
        if estado_post == 200 and limite and destino and ruta.startswith(raiz + os.sep):
            inicio = cuerpo.index(b"\r\n\r\n") + 4
            fin = cuerpo.rindex(b"\r\n--" + limite + b"--")
            os.makedirs(os.path.dirname(ruta), exist_ok=True)
            with open(ruta, "wb") as f:
                f.write(cuerpo[inicio:fin])
        respuesta = b"recibido" if estado_post == 200 else b"rechazado"
        self.send_response(estado_post)
        self.send_header("Content-Length", str(len(respuesta)))
        self.end_headers()
        self.wfile.write(respuesta)


servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexto.load_cert_chain(certificado)
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
print(servidor.server_address[1], flush=True)
threading.Thread(target=servidor.serve_forever, daemon=True).start()
sys.stdin.read()
servidor.shutdown()
