#!/usr/bin/python3
"""A small SMTP server for the tests: 127.0.0.1 on a free port, keeps every message it is given.

servidor_smtp.py FOLDER USER PASSWORD [CERT_FILE]
  FOLDER     each message is written as NNN.eml, its envelope as NNN.json (mail_from, rcpt_tos)
  USER/PASSWORD  the only login accepted (AUTH PLAIN / LOGIN)
  CERT_FILE  key and certificate in one PEM file: STARTTLS offered and required before AUTH
Recipients whose address holds "rechazado" are refused with 550 at RCPT; a message to an address holding "censurado"
is refused with 554 at DATA. With SMTP_DEMORA set (seconds), every message waits that long before the server
answers its data: a slow server that still takes it. Prints "PUERTO n" once listening.
"""
import asyncio, email, email.policy, json, os, ssl, sys

from aiosmtpd.smtp import SMTP, AuthResult


class Guarda:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "rechazado" in address:
            return "550 5.1.1 Destinatario inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        demora = float(os.environ.get("SMTP_DEMORA", "0") or "0")
        if demora > 0:
            await asyncio.sleep(demora)
        if any("censurado" in d for d in envelope.rcpt_tos):
            return "554 5.7.1 Mensaje rechazado por la politica del servidor"
        self.n += 1
        base = os.path.join(self.carpeta, "%03d" % self.n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        mensaje = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        resumen = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                   "login": getattr(session, "usuario_prueba", ""),
                   "subject": str(mensaje["subject"] or ""), "from": str(mensaje["from"] or ""),
                   "to": str(mensaje["to"] or ""), "reply_to": str(mensaje["reply-to"] or ""),
                   "text": "", "html": "", "adjuntos": []}
        for parte in mensaje.walk():
            if parte.is_multipart():
                continue
            nombre = parte.get_filename()
            if nombre:
                ruta = base + "_" + os.path.basename(nombre)
                with open(ruta, "wb") as f:
                    f.write(parte.get_payload(decode=True))
                resumen["adjuntos"].append({"nombre": nombre, "ruta": ruta, "tipo": parte.get_content_type()})
            elif parte.get_content_type() == "text/plain":
                resumen["text"] = parte.get_content()
            elif parte.get_content_type() == "text/html":
                resumen["html"] = parte.get_content()
        with open(base + ".json", "w") as f:
            json.dump(resumen, f)
        return "250 Message accepted"


def autenticador(usuario, clave):
    def auth(server, session, envelope, mechanism, data):
        ok = data.login.decode() == usuario and data.password.decode() == clave
        if ok:
            session.usuario_prueba = usuario
        return AuthResult(success=ok, handled=False)
    return auth


async def principal():
    carpeta, usuario, clave = sys.argv[1], sys.argv[2], sys.argv[3]
    cert = sys.argv[4] if len(sys.argv) > 4 else None
    contexto = None
    if cert:
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(cert)
    handler = Guarda(carpeta)

    def fabrica():
        return SMTP(handler, hostname="prueba.local", authenticator=autenticador(usuario, clave),
                    auth_require_tls=bool(cert), require_starttls=bool(cert), tls_context=contexto)

    loop = asyncio.get_running_loop()
    srv = await loop.create_server(fabrica, "127.0.0.1", 0)
    print("PUERTO %d" % srv.sockets[0].getsockname()[1], flush=True)
    async with srv:
        await srv.serve_forever()


asyncio.run(principal())
