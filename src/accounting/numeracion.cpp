// Voucher numbering: the book choice, the point-of-sale check, the next number, the book validation and
// the counter update.

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/db/conexion.h"
#include "platform/operador/operador.h"

#include <optional>

using namespace ast;

namespace {

constexpr qint64 kMayorNumero = 99999999;  // the voucher key holds 8 digits
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

QString Col(const QString& letra, const char* sufijo) { return letra.toUpper() + QLatin1String(sufijo); }

QString TextoTodosUtilizados(const QString& tc) {
  return QStringLiteral("Todos los talonarios del comprobante ") + tc +
         QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ") + tc;
}

QString TextoVencido(const QString& tc, short talonario) {
  return QStringLiteral("El rango de numeracion del comprobante ") + tc + QStringLiteral(" Control nro: ") +
         QString::number(talonario) +
         QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") + tc;
}

QString TextoNumeroExcedido(const QString& tc) {
  return QStringLiteral("La numeración del comprobante ") + tc.trimmed() +
         QStringLiteral(
             " superó el número 99999999, el máximo de 8 dígitos; debe dar de alta un nuevo "
             "talonario para el comprobante ") +
         tc.trimmed();
}

// A letter the books have no columns for: said to the operator, never skipped in silence.
QString TextoLetraNoValida(const QString& tc, const QString& letra) {
  return QStringLiteral("La letra informada (") + letra.trimmed() +
         QStringLiteral(") no es válida para el comprobante ") + tc.trimmed() + QStringLiteral(", la misma debe ser ") +
         LetrasPermitidas;
}

// A number that no longer fits the voucher key: the operator is told and the number is dropped.
bool RechazaSiExcede(const QString& tc, QString& numero) {
  if (Entero(numero) <= kMayorNumero && numero.trimmed().size() <= 8) return false;
  MsgBox(TextoNumeroExcedido(tc), vbOKOnly + vbCritical, TituloPrograma);
  numero.clear();
  return true;
}

// The journal's highest number of a type, point of sale and letter, plus one ("00000001" when none).
QString SiguienteDelDiario(const QString& tc, const QString& sucursal, const QString& letra) {
  const Filas f = Lee(QStringLiteral("SELECT TOP 1 NUMERO FROM MV_ASIENTOS WITH(NOLOCK) WHERE TC = ? AND "
                                     "SUCURSAL = ? AND LETRA = ? AND NUMERO IS NOT NULL ORDER BY NUMERO DESC"),
                      {Variant(Ajusta4(tc)), Variant(sucursal), Variant(letra)});
  if (f.isEmpty()) return QStringLiteral("00000001");
  return Formato(Entero(f.first()["NUMERO"]) + 1, 8);
}

// Raises numero past the highest IDCOMPROBANTE of TC with this point of sale and letter in `tabla`.
void ElevaContra(const QString& tabla, const QString& tc, const QString& sucursal, QString& numero,
                 const QString& letra) {
  const Filas f = Lee(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS MAXIMO FROM ") + tabla +
                          QStringLiteral(" WHERE TC = ? AND SUBSTRING(IDCOMPROBANTE, 1, 4) = ? AND "
                                         "SUBSTRING(IDCOMPROBANTE, 13, 1) = ?"),
                      {Variant(tc), Variant(sucursal), Variant(letra)});
  if (f.isEmpty() || EsNulo(f.first()["MAXIMO"])) return;
  const qint64 mayor = Entero(Texto(f.first()["MAXIMO"]).mid(4, 8));
  if (Entero(numero) <= mayor) numero = Formato(mayor + 1, 8);
}

bool Existe(const QString& tabla, const QString& tc, const QString& idComprobante) {
  return !Lee(QStringLiteral("SELECT TOP 1 TC FROM ") + tabla +
                  QStringLiteral(" WITH(NOLOCK) WHERE TC = ? AND IDCOMPROBANTE = ?"),
              {Variant(tc), Variant(idComprobante)})
              .isEmpty();
}

// The EXTERNO flag of a type, read from its first book: empty or no book is not external.
bool EsExterno(const QString& tc) {
  const Filas f =
      Lee(QStringLiteral("SELECT TOP 1 EXTERNO FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ?"), {Variant(tc.trimmed())});
  if (f.isEmpty()) return false;
  const QString t = Texto(f.first()["EXTERNO"]).trimmed();
  return !t.isEmpty() && Booleano(t, true);
}

// External flag of one book row: Null is not external.
bool FilaExterna(const Fila& fila) {
  const Variant& v = fila["EXTERNO"];
  return !EsNulo(v) && Booleano(Texto(v).trimmed(), true);
}

bool ModificaSinRango(const Fila& fila, const QString& letra) {
  return Booleano(Texto(fila["Modificanumeracion"]).trimmed(), false) && Entero(fila[Col(letra, "_NRO_DESDE")]) == 0 &&
         Entero(fila[Col(letra, "_NRO_HASTA")]) == 0;
}

struct Busqueda {
  std::optional<Fila> libro;  // the book that covers (or is to check) the number
  bool externo = false;       // a book met in the scan says the type is numbered elsewhere
  bool sinRango = false;      // the scan stopped at a hand-numbered book without range
};

// The book of type tc4 and point of sale that covers numero for the letter. Without one, the current
// book when it is of this type and point of sale, else the first book of that point of sale (so the range
// message names a real book). Books are scanned in book order, so the choice is the same on every
// database; with overlapping ranges the last covering book wins.
Busqueda BuscaLibro(const QString& tc4, qint64 sucursal, const QString& letra, const QList<qint64>& numeros,
                    short talonarioPedido) {
  Busqueda b;
  if (talonarioPedido > 0) {
    const Filas f = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ? AND TALONARIO = ?"),
                        {Variant(tc4), Variant(qint32(talonarioPedido))});
    if (!f.isEmpty()) b.libro = f.first();
    return b;
  }
  const Filas filas = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ? AND ") +
                              Col(letra, "_SUC_DEFAULT") + QStringLiteral(" = ? ORDER BY TALONARIO"),
                          {Variant(tc4), Variant(sucursal)});
  for (const qint64 numero : numeros) {
    for (const Fila& fila : filas) {
      b.externo = FilaExterna(fila);
      if (b.externo || ModificaSinRango(fila, letra)) {
        b.sinRango = !b.externo;
        break;
      }
      if (Entero(fila[Col(letra, "_NRO_DESDE")]) <= numero && numero <= Entero(fila[Col(letra, "_NRO_HASTA")]))
        b.libro = fila;
    }
    if (b.libro || b.externo || b.sinRango) break;
  }
  if (!b.libro) {
    for (const Fila& fila : filas)
      if (Entero(fila["TALONARIO"]) == TalonarioActual()) b.libro = fila;
  }
  if (!b.libro && !filas.isEmpty() && !b.externo) b.libro = filas.first();
  return b;
}

// The number lies in the range of a book of type tc for its point of sale and letter, or the type is numbered
// without ranges (no books, numbered elsewhere, a hand-numbered book).
bool EnAlgunLibro(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
  const QString l = letra.trimmed().isEmpty() ? QStringLiteral("X") : letra.trimmed().toUpper();
  if (!EsLetraValida(l)) return false;
  const qint64 n = Entero(numero);
  const Busqueda b = BuscaLibro(Ajusta4(tc.trimmed()), Entero(sucursal), l, {n}, 0);
  if (b.externo || b.sinRango || !b.libro) return true;
  return Entero((*b.libro)[Col(l, "_NRO_DESDE")]) <= n && n <= Entero((*b.libro)[Col(l, "_NRO_HASTA")]);
}

}  // namespace

short& TalonarioActual() {
  static short talonario = 0;
  return talonario;
}

QString TipoNumeracion(const QString& TC) {
  const QString valor = entorno().Cfg(QStringLiteral("NUM_") + TC.trimmed()).trimmed();
  return valor.isEmpty() ? TC : valor;
}

// ---------------------------------------------------------------------------------------------------
// Book choice
// ---------------------------------------------------------------------------------------------------

static bool EligeTalonario(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                           const QString& UNegocio, QString* numeroHasta, bool* agotados = nullptr) {
  const QString rutina = QStringLiteral("Obtener_Nro_Comprobante_Contable");
  const QString tcU = TC.trimmed().toUpper();
  const QString tc4 = Ajusta4(TC.trimmed());
  const QString unidad = Ajusta4(UNegocio.trimmed());

  // 1. The user's own point of sale and letter for the sales types.
  if (Paso(rutina, [&] {
        if (!EnLista(tcU, {"OT", "FC", "NC", "ND"}) || !Sucursal.trimmed().isEmpty()) return;
        const Filas f = Lee(QStringLiteral("SELECT * FROM TA_Usuarios WITH(NOLOCK) WHERE Nombre = ?"),
                            {Variant(entorno().UsuarioSesion().trimmed())});
        if (f.isEmpty()) return;
        const QString sucot = Texto(f.first()["sucot"]).trimmed();
        if (sucot.isEmpty() || sucot == QLatin1String("0000")) return;
        Sucursal = QStringLiteral("*") + sucot;
        const QString letot = Texto(f.first()["letot"]).trimmed();
        if (!letot.isEmpty()) Letra = letot;
      }) == Resultado::Salir)
    return false;

  // 2-4. Default letter, forced letter and forced point of sale.
  if (Letra.trimmed().isEmpty()) Letra = QStringLiteral("X");
  QString filtro;
  QList<Variant> valoresFiltro;
  QString l = Letra.trimmed();
  if (l.size() > 1 && l.startsWith(QLatin1Char('*'))) {
    l = l.mid(1).trimmed();
    Letra = l;
    if (EsLetraValida(l)) {
      filtro = QStringLiteral(" AND LETRAS LIKE ?");
      valoresFiltro = {Variant(QStringLiteral("%") + l.toUpper() + QStringLiteral("%"))};
    }
  }
  QString s = Sucursal.trimmed();
  if (s.size() > 1 && s.startsWith(QLatin1Char('*'))) {
    s = s.mid(1).trimmed();
    Sucursal = s;
    filtro = QStringLiteral(" AND A_SUC_DEFAULT = ?");
    valoresFiltro = {Variant(Entero(s))};
    if (Paso(rutina, [&] {
          const Filas f =
              Lee(QStringLiteral("SELECT TOP 1 TALONARIO FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ?") + filtro,
                  QList<Variant>{Variant(tc4)} + valoresFiltro);
          if (f.isEmpty()) {
            filtro.clear();
            valoresFiltro.clear();
          }
        }) == Resultado::Salir)
      return false;
  }

  // 5. Candidate books: the unit's own first, then the books of every unit.
  Filas candidatos;
  if (Paso(rutina, [&] {
        if (unidad.trimmed().isEmpty()) {
          candidatos = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ?") + filtro +
                               QStringLiteral(" ORDER BY TALONARIO"),
                           QList<Variant>{Variant(tc4)} + valoresFiltro);
        } else {
          candidatos = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ?") + filtro +
                               QStringLiteral(" AND (UNEGOCIO = ? OR UNEGOCIO = '' OR UNEGOCIO IS NULL) "
                                              "ORDER BY UNEGOCIO DESC, TALONARIO"),
                           QList<Variant>{Variant(tc4)} + valoresFiltro + QList<Variant>{Variant(unidad)});
          if (candidatos.isEmpty())
            candidatos = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ? "
                                            "ORDER BY TALONARIO"),
                             {Variant(tc4)});
        }
      }) == Resultado::Salir)
    return false;

  // 6. A type without books: the first number of the first point of sale, padded like every number,
  // so that the check against the vouchers on file compares like with like.
  if (candidatos.isEmpty()) {
    Sucursal = QStringLiteral("0001");
    Numero = QStringLiteral("00000001");
    Letra = QStringLiteral("X");
    return true;
  }

  // 7. Walk the books in order.
  bool tomado = false, usado = false, letraInvalida = false;
  short vencido = 0;
  QString sucursalReserva, numeroReserva;
  l = Letra.trimmed();
  const QDate hoy = entorno().Hoy();
  const Resultado r = Paso(rutina, [&] {
    for (const Fila& libro : candidatos) {
      const Variant& letras = libro["LETRAS"];
      if (!EsNulo(letras) && !Texto(letras).contains(l, Qt::CaseInsensitive) && tcU != QLatin1String("OT"))
        l = Texto(letras).trimmed().left(1);
      if (l.trimmed().isEmpty()) l = QStringLiteral("X");
      l = l.trimmed();
      if (!EsLetraValida(l)) {  // no columns for such a letter: this book cannot serve it
        letraInvalida = true;
        continue;
      }

      const Variant& hasta = libro[Col(l, "_NRO_HASTA")];
      const qint64 contador = Entero(libro[Col(l, "_ULTIMO_NRO")]);  // a new book's Null counter is 0
      if (EsNulo(hasta) || !(contador < Entero(hasta))) {
        usado = true;
        continue;
      }
      const QDate vence = Fecha(libro[QStringLiteral("Vence") + l.toUpper()]);
      if (vence.isValid() && vence < hoy) {
        vencido = short(Entero(libro["TALONARIO"]));
        continue;
      }
      const qint64 sucLibro = Entero(libro[Col(l, "_SUC_DEFAULT")]);
      sucursalReserva = Formato(sucLibro, 4);
      numeroReserva = contador == 0 ? QStringLiteral("00000001") : Formato(contador, 8);
      if (EnLista(tcU, {"FP", "FC", "NC", "ND", "OT", "PR"}) && !Sucursal.trimmed().isEmpty() &&
          sucLibro != Entero(Sucursal))
        continue;
      Sucursal = sucursalReserva;
      Numero = numeroReserva;
      TalonarioActual() = short(Entero(libro["TALONARIO"]));
      if (numeroHasta) *numeroHasta = Formato(Entero(hasta), 8);
      usado = false;
      vencido = 0;
      tomado = true;
      break;
    }
  });
  if (r == Resultado::Salir) return false;

  // 8. The letter settled, and the fallback of the last usable book.
  Letra = l;
  if (!tomado && Numero.trimmed().isEmpty()) {
    Sucursal = sucursalReserva;
    Numero = numeroReserva;
  }
  // 9. Every book used up: the operator is told and the proposal goes on with what it has; the book
  // validation refuses such a number when it is saved.
  if (!tomado && usado) {
    MsgBox(TextoTodosUtilizados(TC), vbOKOnly, TituloPrograma);
    if (agotados) *agotados = true;
    return !Numero.trimmed().isEmpty();
  }
  // An expired book gives no number: nothing could be saved with it.
  if (!tomado && vencido) {
    MsgBox(TextoVencido(TC, vencido), vbOKOnly, TituloPrograma);
    Numero.clear();
    return false;
  }
  if (!tomado && letraInvalida) {
    MsgBox(TextoLetraNoValida(TC, l), vbOKOnly + vbExclamation, TituloPrograma);
    return false;
  }
  if (tomado && RechazaSiExcede(TC, Numero)) return false;
  return !Numero.trimmed().isEmpty();
}

bool Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      const QString& UNegocio) {
  return EligeTalonario(TC, Sucursal, Numero, Letra, UNegocio, nullptr);
}

bool Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, bool,
                                      const QString&, const QString& UNegocio, QString& NumeroHasta) {
  return EligeTalonario(TC, Sucursal, Numero, Letra, UNegocio, &NumeroHasta);
}

// ---------------------------------------------------------------------------------------------------
// Next number
// ---------------------------------------------------------------------------------------------------

bool Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, int, bool Verificar,
                             const QString&, const QString& UNegocio, bool SinMapeo) {
  if (TC.isEmpty()) return false;
  const QString rutina = QStringLiteral("Obtener_Nro_Comprobante");

  QString tipoLibro;
  bool propuesto = false, agotados = false;
  if (Paso(rutina, [&] {
        tipoLibro = SinMapeo ? TC : TipoNumeracion(TC);
        propuesto = EligeTalonario(tipoLibro, Sucursal, Numero, Letra, UNegocio, nullptr, &agotados);
      }) != Resultado::Hecho)
    return false;
  if (!propuesto) return false;
  if (!Verificar) return !RechazaSiExcede(TC, Numero);
  const QString delLibro = Numero;

  // The check always looks at the vouchers of TC itself, not of its numbering type. An error in it
  // leaves the number unchecked, and an unchecked number is not handed out as good.
  const QString tcU = TC.trimmed().toUpper();
  bool verificado = true;
  auto paso = [&](const std::function<void()>& f) {
    const Resultado r = Paso(rutina, f);
    if (r != Resultado::Hecho) verificado = false;
    return r != Resultado::Salir;
  };
  if (tcU == QLatin1String("VJ") || EnLista(tcU, {"AJP", "AJN", "VS", "IR", "TR"})) {
    const QString tabla = tcU == QLatin1String("VJ") ? QStringLiteral("MV_VIAJES") : QStringLiteral("V_MV_STOCK");
    bool existe = false;
    if (!paso([&] { existe = Existe(tabla, TC, Sucursal + Numero + Letra); })) return false;
    if (existe && !paso([&] { ElevaContra(tabla, TC, Sucursal, Numero, Letra); })) return false;
  } else {
    bool enDiario = false;
    if (!paso([&] { enDiario = ExisteComprobanteEnAsientos(TC, Sucursal, Numero, Letra); })) return false;
    if (enDiario) {
      if (!paso([&] { Numero = SiguienteDelDiario(TC, Sucursal, Letra); })) return false;
      if (tcU == QLatin1String("CBFP") &&
          !paso([&] { ElevaContra(QStringLiteral("V_MV_CPTE"), TC, Sucursal, Numero, Letra); }))
        return false;
    } else if (EnLista(tcU, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "EEFC", "EEND",
                             "EENC", "SI", "TRP"})) {
      // the proposal stays
    } else if (tcU == QLatin1String("OC")) {
      if (!paso([&] {
            if (!Existe(QStringLiteral("C_MV_CPTE"), TC, Sucursal + Numero + Letra)) return;
            const Filas f = Lee(QStringLiteral("SELECT MAX(NUMERO) AS MAXIMO FROM C_MV_CPTE WITH(NOLOCK) WHERE "
                                               "TC = ? AND SUCURSAL = ? AND LETRA = ? AND NUMERO < '99999999'"),
                                {Variant(TC), Variant(Sucursal), Variant(Letra)});
            Numero = (f.isEmpty() || EsNulo(f.first()["MAXIMO"])) ? QStringLiteral("00000001")
                                                                  : Formato(Entero(f.first()["MAXIMO"]) + 1, 8);
          }))
        return false;
    } else {
      // A number on no journal line is free again: its control row goes.
      if (!paso([&] {
            Ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                   "AND LETRA = ?"),
                    {Variant(TC), Variant(Sucursal), Variant(Numero), Variant(Letra)});
          }))
        return false;
    }
  }
  if (RechazaSiExcede(TC, Numero)) return false;
  // A number moved past the stored vouchers, or one kept while every book is used up, must still lie in a book:
  // past the last one no voucher is numbered, and the operator gets the books' message (once).
  if (verificado && (agotados || Numero != delLibro)) {
    bool cubierto = true;
    if (!paso([&] { cubierto = EnAlgunLibro(tipoLibro, Sucursal, Numero, Letra); })) return false;
    if (!cubierto) {
      if (!agotados) MsgBox(TextoTodosUtilizados(tipoLibro), vbOKOnly, TituloPrograma);
      Numero.clear();
      return false;
    }
  }
  return verificado;
}

bool Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             const QString& UNegocio) {
  return Obtener_Nro_Comprobante(TC, Sucursal, Numero, Letra, 0, true, QString(), UNegocio, false);
}

// ---------------------------------------------------------------------------------------------------
// Point-of-sale check and journal test
// ---------------------------------------------------------------------------------------------------

bool ExisteComprobanteEnAsientos(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra) {
  if (TC.trimmed().toUpper() == QLatin1String("OC")) return false;
  return !Lee(QStringLiteral("SELECT TOP 1 TC FROM MV_ASIENTOS WITH(NOLOCK) WHERE TC = ? AND SUCURSAL = ? AND "
                             "NUMERO = ? AND LETRA = ?"),
              {Variant(Ajusta4(TC.trimmed())), Variant(Sucursal), Variant(Numero), Variant(Letra)})
              .isEmpty();
}

bool ValidaPuntoDeVenta(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                        bool VerificaUsado, const QString& UNegocio) {
  bool resultado = Sucursal == QLatin1String("9900");
  // A failed step never reads as an accepted point of sale: the error is reported and the answer is No.
  const QString rutina = QStringLiteral("ValidaPuntoDeVenta");
  QString numero = Numero;
  bool rechazoUnidad = false, letraInvalida = false;
  const Resultado r = Paso(rutina, [&] {
    numero = Numero;
    if (EsExterno(TC)) {
      resultado = true;
      return;
    }
    if (!Letra.trimmed().isEmpty() && !EsLetraValida(Letra)) {
      letraInvalida = true;
      return;
    }
    const bool tieneLibros =
        !Lee(QStringLiteral("SELECT TOP 1 CODIGO FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ?"), {Variant(TC)})
             .isEmpty();
    bool sirve = !tieneLibros;  // a type without books is numbered freely
    if (tieneLibros) {
      const Filas f = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ? AND "
                                         "A_SUC_DEFAULT = ? ORDER BY TALONARIO"),
                          {Variant(TC), Variant(Entero(Sucursal))});
      if (!f.isEmpty()) {
        sirve = true;
        const QString unidad = Ajusta4(UNegocio.trimmed());
        const QString unidadLibro = Texto(f.first()["UNEGOCIO"]).trimmed();
        if (!unidad.trimmed().isEmpty() && !unidadLibro.isEmpty() &&
            Ajusta4(unidadLibro).compare(unidad, Qt::CaseInsensitive) != 0) {
          rechazoUnidad = true;
          return;
        }
        const QString l = Letra.trimmed();
        if (EsLetraValida(l)) {
          const qint64 contador = Entero(f.first()[Col(l, "_ULTIMO_NRO")]);
          numero = contador == 0 ? QStringLiteral("00000001") : Formato(contador, 8);
        }
      }
    }
    if (!sirve) return;
    resultado = true;
    const QString l = Letra.trimmed();
    if (!l.isEmpty() && VerificaUsado && !numero.isEmpty() && ExisteComprobanteEnAsientos(TC, Sucursal, numero, l))
      numero = SiguienteDelDiario(TC, Sucursal, l);
  });
  if (r != Resultado::Hecho) return false;
  if (letraInvalida) {
    MsgBox(TextoLetraNoValida(TC, Letra), vbOKOnly + vbExclamation, TituloPrograma);
    return false;
  }
  if (rechazoUnidad) {
    MsgBox(QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"),
           vbOKOnly + vbExclamation, TituloPrograma);
    return false;
  }
  Numero = numero;
  // A number past the 8-digit limit is no proposal: the point of sale cannot be used with it.
  if (resultado && RechazaSiExcede(TC, Numero)) return false;
  return resultado;
}

bool ValidaPuntoDeVenta(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero) {
  return ValidaPuntoDeVenta(TC, Sucursal, Letra, Numero, true, QString());
}

// ---------------------------------------------------------------------------------------------------
// Book validation
// ---------------------------------------------------------------------------------------------------

bool ValidaNumeracionTalonario(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                               QString& Mensaje, const QString& Fecha, short Talonario) {
  const qint64 numero = Entero(Numero);
  bool resultado = numero > 0;

  const QString l = Letra.trimmed();
  if (!l.isEmpty() && !EsLetraValida(l)) {
    Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + LetrasPermitidas;
    return false;
  }
  if (l.isEmpty()) Letra = QStringLiteral("X");
  const QString letra = Letra.trimmed().toUpper();

  if (numero > kMayorNumero || Numero.trimmed().size() > 8) {
    Mensaje = QStringLiteral("El Numero de comprobante (") + QString::number(numero) +
              QStringLiteral(") supera los 8 digitos del comprobante") + CR + CR +
              QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    return false;
  }

  bool externo = EsExterno(TC);
  if (externo) {
    resultado = !EnLista(letra, {"R", "X"}) || !EnLista(TC, {"FCC", "NDC", "NCC"});
    if (resultado) Mensaje.clear();
    return resultado;
  }

  const QString tc4 = Ajusta4(TC.trimmed());
  const Busqueda b = BuscaLibro(tc4, Entero(Sucursal), letra, {numero}, Talonario);
  externo = b.externo;
  if (!b.libro) {
    if (externo) {
      Mensaje.clear();
      return true;
    }
    Mensaje = QStringLiteral("Debe configurar la numeracioN de Comprobantes");
    return false;
  }
  const Fila& libro = *b.libro;
  TalonarioActual() = short(Entero(libro["TALONARIO"]));

  if (externo || ModificaSinRango(libro, letra)) {
    Mensaje.clear();
    return true;
  }

  const QDate limite = Fecha.trimmed().isEmpty() ? entorno().Hoy() : ast::Fecha(Fecha);
  const QDate vence = ast::Fecha(libro[QStringLiteral("Vence") + letra]);
  if (limite.isValid() && vence.isValid() && vence < limite) {
    resultado = false;
    Mensaje = TextoVencido(TC, TalonarioActual());
  }
  const qint64 desde = Entero(libro[Col(letra, "_NRO_DESDE")]);
  const qint64 hasta = Entero(libro[Col(letra, "_NRO_HASTA")]);
  if (resultado && !(numero >= desde)) {
    Mensaje += CR + QStringLiteral("El Nomero de comprobante (") + QString::number(numero) +
               QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + QString::number(desde) +
               QStringLiteral(") , Nro de Control: ") + QString::number(TalonarioActual());
    resultado = false;
  }
  if (resultado && !(numero <= hasta)) {
    Mensaje += CR + QStringLiteral("El Nomero de comprobante (") + QString::number(numero) +
               QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + QString::number(hasta) +
               QStringLiteral(") , Nro de Control: ") + QString::number(TalonarioActual());
    resultado = false;
  }
  Mensaje += CR + CR + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
  if (resultado) Mensaje.clear();
  return resultado;
}

// ---------------------------------------------------------------------------------------------------
// Counter update
// ---------------------------------------------------------------------------------------------------

static QString FilaControl(const QString& tc4, qint64 sucursal, qint64 numero, const QString& letra) {
  return CRLF + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") + Cita(tc4) +
         QStringLiteral(",") + Cita(Formato(sucursal, 4)) + QStringLiteral(",") + Cita(Formato(numero - 1, 8)) +
         QStringLiteral(",") + Cita(letra) + QStringLiteral(")") + CRLF;
}

bool ActualizaUltimoNumero(QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                           QString& Letra, bool SoloSentencias, QString& Sentencias, bool ForzarControl,
                           bool SinUltimoNro) {
  const QString rutina = QStringLiteral("ConsultaComprobante");
  const QString tipo = TipoNumeracion(TC);  // TC itself is never changed
  if (Letra.trimmed().isEmpty()) Letra = QStringLiteral("X");
  const QString letra = Letra.trimmed().toUpper();
  if (!EsLetraValida(letra)) return false;  // no column can be named after it

  const QString tc4 = Ajusta4(tipo.trimmed());
  const QString tcSinRecortar = Ajusta4(tipo);
  const qint64 numero = Entero(Numero);  // "1235" or " 1235": never spliced as text
  const qint64 sucursal = Entero(Sucursal);
  const QString colUltimo = Col(letra, "_ULTIMO_NRO");
  bool bien = true;

  std::optional<Fila> libro;
  QString tabla = QStringLiteral("V_TA_CPTE");
  // The saved voucher is Numero - 1: the book that covers it is the one to move.
  if (Paso(rutina, [&] {
        const Busqueda b = BuscaLibro(tc4, sucursal, letra, {numero - 1, numero}, 0);
        if (b.libro) {
          libro = b.libro;
          TalonarioActual() = short(Entero((*libro)["TALONARIO"]));
        }
      }) == Resultado::Salir)
    return false;

  if (!libro && Paso(rutina, [&] {
                  const Filas f = Lee(QStringLiteral("SELECT * FROM TA_Comprobantes WITH(NOLOCK) WHERE CODIGO = ? AND "
                                                     "SISTEMA = ? AND TALONARIO = ?"),
                                      {Variant(tc4), Variant(Sistema.trimmed()), Variant(qint32(TalonarioActual()))});
                  if (!f.isEmpty()) {
                    libro = f.first();
                    tabla = QStringLiteral("TA_Comprobantes");
                  }
                }) == Resultado::Salir)
    return false;

  if (!libro) {
    if (Paso(rutina, [&] {
          const Filas f = Lee(QStringLiteral("SELECT * FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ?"), {Variant(tc4)});
          if (f.isEmpty()) {
            MsgBox(QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el comprobante "
                                  "configurado"),
                   vbCritical + vbOKOnly, QStringLiteral("ATENCION"));
            bien = false;
          } else if (FilaExterna(f.first())) {
            Sentencias.clear();
          }
        }) == Resultado::Salir)
      return false;
    return bien;
  }

  const Fila& fila = *libro;
  const short talonario = short(Entero(fila["TALONARIO"]));
  if (Doble(fila[Col(letra, "_SUC_DEFAULT")]) != double(sucursal)) return true;  // another point of sale's book

  // The key of the row in row mode: the book's own table, with its system when it is the list of all voucher types.
  QList<Variant> clave{Variant(tc4), Variant(qint32(talonario))};
  QString dondeParam = QStringLiteral(" WHERE CODIGO = ? AND TALONARIO = ?");
  if (tabla == QLatin1String("TA_Comprobantes")) {
    dondeParam += QStringLiteral(" AND SISTEMA = ?");
    clave.append(Variant(Sistema.trimmed()));
  }
  // Only forward: a counter already at or past the number stays.
  const QString adelante = QStringLiteral(" AND (") + colUltimo + QStringLiteral(" IS NULL OR ") + colUltimo +
                           QStringLiteral(" < ") + QString::number(numero) + QStringLiteral(")");

  if (SoloSentencias) {
    // The statement always names the books' own V_TA_CPTE, also for a book found only in the list of all
    // voucher types: whoever runs the statements updates the books there.
    if (!SinUltimoNro)
      Sentencias = QStringLiteral(" UPDATE V_TA_CPTE SET ") + colUltimo + QStringLiteral(" = ") +
                   QString::number(numero) + QStringLiteral(" WHERE CODIGO = ") + Cita(tcSinRecortar) +
                   QStringLiteral(" AND TALONARIO = ") + QString::number(talonario) + adelante;
    if (Texto(fila["SISTEMA"]).trimmed().compare(QLatin1String("Contable"), Qt::CaseInsensitive) == 0 ||
        ForzarControl || tipo.trimmed().toUpper() == QLatin1String("OC"))
      Sentencias += FilaControl(tcSinRecortar, sucursal, numero, letra);
    return true;
  }

  const QString sello = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
  const Resultado r = Paso(rutina, [&] {
    Ejecuta(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + colUltimo +
                QStringLiteral(" = ?, FechaHora_Modificacion = ?") + dondeParam + QStringLiteral(" AND (") + colUltimo +
                QStringLiteral(" IS NULL OR ") + colUltimo + QStringLiteral(" < ?)"),
            QList<Variant>{Variant(numero), Variant(sello)} + clave + QList<Variant>{Variant(numero)});
  });
  return r == Resultado::Hecho && bien;
}

bool ActualizaUltimoNumero(QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                           QString& Letra) {
  QString sentencias;
  return ActualizaUltimoNumero(TC, Sistema, Sucursal, Numero, Letra, false, sentencias, false, false);
}
