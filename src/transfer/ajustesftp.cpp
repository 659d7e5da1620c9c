#include "ajustesftp.h"

#include "cftp.h"
#include "session/cfg.h"

QString ServidorFTPAlternativo() { return Cfg(QStringLiteral("FTP_SERVIDOR_ALTERNATIVO")).trimmed(); }

void AplicaAjustesFTP(cFTP& ftp) {
  ftp.UsaTls = CfgSi(QStringLiteral("FTP_SSL"));
  ftp.ArchivoCA = Cfg(QStringLiteral("FTP_SSL_CA")).trimmed();
}
