// Synchronous HTTP(S) GET, HEAD and POST on libcurl for the web services the article form asks: certificates and host
// names checked, only http and https (redirects included), a connect and a total time-out, and a ceiling
// on the size of an answer. Nothing here logs or shows the address, which may carry a key.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class ClienteHttp {
public:
  enum class Falla {
    Ninguna,
    NoConecta,      // the server cannot be reached (refused, no route)
    TiempoAgotado,  // no answer within the time-outs
    Demasiado,      // the answer exceeds the size ceiling
    Otra            // name that does not resolve, certificate refused, broken transfer...
  };

  struct Respuesta {
    Falla falla = Falla::Ninguna;
    long estado = 0;  // HTTP status; 0 when no answer came
    QByteArray cuerpo;
    QString error;  // the reason in the operator's words, without the address
    bool Ok() const { return falla == Falla::Ninguna && estado == 200; }
  };

  int segundosConexion = 10;
  int segundosTotal = 30;
  qsizetype maximoBytes = 20 * 1024 * 1024;

  // Certificates trusted besides the system's store (a private authority); empty: the system's only.
  QString archivoCA;

  Respuesta Get(const QString& url) const;
  // A HEAD request: the status only, no body; redirects followed as for Get.
  Respuesta Head(const QString& url) const;
  // A POST of `cuerpo` with the given header lines ("Name: value"); redirects are not followed.
  Respuesta Post(const QString& url, const QByteArray& cuerpo, const QList<QByteArray>& cabeceras) const;

  // A text as one path segment of an address, or as a query value: every byte outside the unreserved
  // characters (letters, digits, "-", ".", "_", "~") as %XX of its UTF-8 bytes.
  static QString Escapa(const QString& texto);

private:
  enum class Metodo { Get, Head, Post };
  Respuesta Pide(Metodo m, const QString& url, const QByteArray* cuerpo, const QList<QByteArray>* cabeceras) const;
};
