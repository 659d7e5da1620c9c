// One value of a JSON answer: a dictionary (keys exact, in the order they came), a list (positions from 1),
// text, decimal, Boolean, null, or the empty value a missing key reads as. Dictionaries and lists are
// shared, as objects of the classic language are: copying a value copies the reference.
#pragma once

#include "decimaljson.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class ValorJson {
public:
  enum class Tipo { Vacio, Nulo, Booleano, Numero, Texto, Diccionario, Lista };

  ValorJson() = default;
  static ValorJson Nulo();
  static ValorJson NuevoDiccionario();
  static ValorJson NuevaLista();
  explicit ValorJson(bool b);
  explicit ValorJson(const QString& texto);
  explicit ValorJson(const DecimalJson& numero);

  Tipo TipoValor() const { return tipo_; }
  bool EsVacio() const { return tipo_ == Tipo::Vacio; }
  bool EsNulo() const { return tipo_ == Tipo::Nulo; }
  bool EsDiccionario() const { return tipo_ == Tipo::Diccionario; }
  bool EsLista() const { return tipo_ == Tipo::Lista; }

  // Dictionary lookup; a missing key reads as the empty value. Error 424 when this is no dictionary.
  ValorJson operator[](const QString& clave) const;
  ValorJson operator[](const char* clave) const { return (*this)[QString::fromUtf8(clave)]; }
  bool Existe(const QString& clave) const;
  QStringList Claves() const;
  // False (nothing added) when the key is already there.
  bool Agrega(const QString& clave, const ValorJson& valor);

  // List element at a position from 1; error 9 outside 1..Cuenta(). Error 424 when this is no list.
  ValorJson Elemento(qsizetype posicion) const;
  void AgregaAlFinal(const ValorJson& valor);
  // Elements of a list or members of a dictionary; error 424 for any other value.
  qsizetype Cuenta() const;

  // The value as the program reads a field: text as it is, a number with a decimal point, true/false as
  // "Verdadero"/"Falso", null and empty as "". Error 424 for a dictionary or list.
  QString ATexto() const;
  // Number, or number text; error 13 otherwise (null and empty included).
  DecimalJson ANumero() const;
  bool ABooleano() const;  // error 13 unless Boolean

private:
  struct Diccionario {
    QList<std::pair<QString, ValorJson>> miembros;
    QHash<QString, qsizetype> indice;
  };
  const Diccionario& Dic() const;
  const QList<ValorJson>& Lis() const;

  Tipo tipo_ = Tipo::Vacio;
  bool booleano_ = false;
  QString texto_;
  DecimalJson numero_;
  std::shared_ptr<Diccionario> dic_;
  std::shared_ptr<QList<ValorJson>> lista_;
};
