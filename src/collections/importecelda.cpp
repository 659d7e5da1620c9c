#include "collections/importecelda.h"

#include "platform/forms/textbox.h"
#include "platform/operador/operador.h"
#include "session/formato.h"

bool RechazaSegundaMarcaDecimal(TextBox& Caja, int& KeyAscii) {
  if (KeyAscii != ',' && KeyAscii != '.') return false;
  const QString dec = SeparadorDecimal();
  if (!Caja.TextoSinSeleccion().contains(dec)) return false;
  KeyAscii = 0;
  MsgBox(QStringLiteral("El valor ya tiene su separador decimal (") + dec +
             QStringLiteral("): no se admite otro. Los miles se escriben sin separador: 1000000") + dec +
             QStringLiteral("01."),
         vbCritical | vbOKOnly, QStringLiteral("Aviso al operador..."));
  return true;
}

QString ExcesoDeDecimales(const QString& Texto, int Escritos) {
  const int admitidos = DecimalesConfigurados();
  if (Escritos <= admitidos) return QString();
  const QString tiene = Escritos == 1 ? QStringLiteral("1 decimal") : QStringLiteral("%1 decimales").arg(Escritos);
  const QString llevan =
      admitidos == 0 ? QStringLiteral("se llevan sin decimales") : QStringLiteral("se llevan con %1").arg(admitidos);
  return QStringLiteral("El importe %1 tiene %2 y los importes %3: corríjalo. Los miles se escriben sin separador.")
      .arg(Texto.trimmed(), tiene, llevan);
}
