// The kitchen printers of the workstations: Comanderas.cfg, a file of 910-byte records prepared outside this
// program (workstation key, printer name, serial port, heading and footer texts, switches), read only.
#pragma once

#include <QByteArray>
#include <QString>

struct RegistroComandera {
  QString Estacion, Impresora, Puerto, Reservado1, ImprimeCabecera1, Cabecera1, ImprimeCabecera2, Cabecera2,
      ImprimeComprobante, ImprimeCliente, ImprimePie, Pie, Reservado2, Reservado3, Reservado4, DetalleEnDosLineas,
      Reservado5;
  // A switch is on when it holds "S" in any letter case.
  static bool Encendido(const QString& s) { return s.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }
  // One record from its 910 bytes (Windows-1252); the text fields without their fill.
  static RegistroComandera Desde(const QByteArray& bytes);
  // The 910 bytes of a record (for whoever prepares the file, and tests).
  QByteArray Bytes() const;
};

constexpr int LargoRegistroComandera = 910;

// The record last found (the program's current kitchen-printer configuration).
RegistroComandera& ConfiguracionComandera();

// The file: Comanderas.cfg of the user's data folder (~/.local/share/percibos) when there is one there, else of
// the folder earlier versions used (~/.local/share/Percibos), else of the program folder; a test may name another.
QString& ArchivoComanderas();
// Where that file is looked for, now.
QString BuscaArchivoComanderas();

// Hay becomes True when the file has a record of this workstation (its two identities joined by "|", letter
// case ignored) with a printer name, equal to Impresora when that is not empty; the first such record becomes
// ConfiguracionComandera(). A missing file finds nothing (and is not created).
void HayComanderaConfigurada(bool& Hay, const QString& Impresora);
