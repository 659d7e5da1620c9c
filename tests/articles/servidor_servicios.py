#!/usr/bin/env python3
"""Answers in the shape of the article web services, for the tests: the product-information service
under /api/v1, the master base under /maestra/, the barcode-picture server under /UPC/.

    servidor_servicios.py CARPETA    (CARPETA holds producto.png and upc.png)

Prints the port it listens on (127.0.0.1, a free one) and serves until killed. /ultima answers the raw
path of the last request (to check the escaping)."""
import json
import os
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit, parse_qs, unquote

CARPETA = sys.argv[1]
CLAVE = "clave+secreta/1"
ULTIMA = [""]

PRODUCTO = {
    "data": {
        "description": "Yerba mate suave 1 kg",
        "imageLinkToDownload": "http://ejemplo/imagen",
        "imageName": "../../fuera/7790001234567.png",
        "descriptionBrand": "La Tranquera",
        "descriptionUnitOfMeasurement": "Kilogramo",
        "prices": [
            {"commerce": "Super A", "priceDate": "2024-03-07T10:00:00", "isAvailable": True,
             "availableQuantity": 12, "currentPrice": 1234.5, "url": "https://super-a.example/yerba"},
            {"commerce": "Almacén B", "priceDate": "2024-03-05", "isAvailable": False,
             "availableQuantity": 0, "currentPrice": 1199.99, "url": "file:///etc/passwd"},
        ],
    }
}


class Manejador(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def responde(self, estado, cuerpo, tipo="application/json"):
        if isinstance(cuerpo, str):
            cuerpo = cuerpo.encode("utf-8")
        self.send_response(estado)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(cuerpo)))
        self.end_headers()
        self.wfile.write(cuerpo)

    def archivo(self, nombre):
        with open(os.path.join(CARPETA, nombre), "rb") as f:
            return f.read()

    def do_GET(self):
        if self.path == "/ultima":
            return self.responde(200, ULTIMA[0], "text/plain")
        ULTIMA[0] = self.path
        partes = urlsplit(self.path)
        consulta = parse_qs(partes.query)
        segmentos = partes.path.split("/")
        codigo = unquote(segmentos[-1]) if segmentos else ""
        if codigo == "lento" or codigo == "lento.png":
            time.sleep(4)
            return self.responde(200, "{}")
        if partes.path.startswith("/api/v1/"):
            if consulta.get("ApiKey") != [CLAVE]:
                return self.responde(401, '{"error":{"message":"API KEY"}}')
            if "/ProductInfo/" in partes.path:
                if codigo == "7790001234567":
                    return self.responde(200, json.dumps(PRODUCTO))
                if codigo == "0000":
                    return self.responde(200, '{"error":{"message":"barcode not found"}}')
                if codigo == "404":
                    return self.responde(404, '{"error":{"message":"BARCODE NOT FOUND"}}')
                if codigo == "roto":
                    return self.responde(200, '{"data":{"description":"Cort')
                if codigo == "html":
                    return self.responde(200, "<html><body>Mantenimiento</body></html>", "text/html")
                if codigo == "fecha":
                    return self.responde(200, '{"data":{"description":"X","prices":[{"priceDate":"ayer"}]}}')
                if codigo == "sinprecios":
                    return self.responde(200, '{"data":{"description":"Sin precios","imageName":null,"prices":[]}}')
                return self.responde(200, '{"error":{"message":"BARCODE NOT FOUND"}}')
            if "/ProductImage/" in partes.path and codigo == "7790001234567":
                return self.responde(200, self.archivo("producto.png"), "image/png")
            return self.responde(404, "")
        if partes.path.startswith("/maestra/"):
            if codigo == "7790001234567":
                return self.responde(200, json.dumps([{
                    "descripcion": "YERBA [PREMIUM] 1KG", "descRubro": "ALMACEN", "descMarca": "LA TRANQUERA",
                    "descFamilia": "", "descUnidad": "KILOGRAMO"}]))
            if codigo == "vacio":
                return self.responde(200, "[]")
            if codigo == "sindesc":
                return self.responde(200, '[{"descripcion":"  "}]')
            if codigo == "roto":
                return self.responde(200, "no es json")
            return self.responde(200, "")
        if partes.path.startswith("/UPC/"):
            if codigo == "7790001234567.png":
                return self.responde(200, self.archivo("upc.png"), "image/png")
            if codigo == "noimagen.png":
                return self.responde(200, "esto no es una imagen", "text/plain")
            return self.responde(404, "")
        return self.responde(404, "")


servidor = ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()
