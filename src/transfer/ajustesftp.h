// Installation settings of the file transfers.
#pragma once

#include <QString>

class cFTP;

// The host tried when the command's host does not answer (setting FTP_SERVIDOR_ALTERNATIVO); empty: none.
QString ServidorFTPAlternativo();
// Explicit FTPS when FTP_SSL is "SI", trusting the certificates of FTP_SSL_CA (empty: the system's store).
void AplicaAjustesFTP(cFTP& ftp);
