#include "data/clavereversible.h"

#include "data/db_dll.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

const QString Prefijo = QStringLiteral("k1:");
constexpr int LargoNonce = 16;
constexpr int LargoEtiqueta = 16;

QByteArray Azar(int n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(b.data()),
                                         reinterpret_cast<quint32*>(b.data()) + n / 4);
    return b;
}

// The key, created with owner-only permissions the first time it is needed.
QByteArray ClaveLocal(bool crear) {
    const QString ruta = RutaClaveLocal();
    QFile f(ruta);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray k = QByteArray::fromHex(f.readAll().trimmed());
        return k.size() == 32 ? k : QByteArray();
    }
    if (!crear) return {};
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    const QByteArray k = Azar(32);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(k.toHex());
    f.close();
    return k;
}

QByteArray Flujo(const QByteArray& clave, const QByteArray& nonce, int largo) {
    QByteArray r;
    for (quint32 i = 0; r.size() < largo; ++i) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(clave);
        h.addData(nonce);
        const char contador[4] = {char(i >> 24), char(i >> 16), char(i >> 8), char(i)};
        h.addData(QByteArrayView(contador, 4));
        r += h.result();
    }
    return r.left(largo);
}

QByteArray Etiqueta(const QByteArray& clave, const QByteArray& nonce, const QByteArray& cifrado) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, clave);
    mac.addData(Prefijo.toUtf8());
    mac.addData(nonce);
    mac.addData(cifrado);
    return mac.result().left(LargoEtiqueta);
}

}  // namespace

QString RutaClaveLocal() {
    const QString fija = ConfiguracionDatosSesion().ArchivoClaveLocal;
    if (!fija.isEmpty()) return fija;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return base + QStringLiteral("/percibos/clave_local.key");
}

QString CodificaClaveGuardada(const QString& clave) {
    if (clave.isEmpty()) return QString();
    const QByteArray k = ClaveLocal(true);
    if (k.isEmpty()) return QString();
    const QByteArray nonce = Azar(LargoNonce);
    const QByteArray claro = clave.toUtf8();
    const QByteArray flujo = Flujo(k, nonce, int(claro.size()));
    QByteArray cifrado(claro.size(), Qt::Uninitialized);
    for (int i = 0; i < claro.size(); ++i) cifrado[i] = char(claro[i] ^ flujo[i]);
    return Prefijo + QString::fromLatin1((nonce + cifrado + Etiqueta(k, nonce, cifrado))
                                             .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QString> DecodificaClaveGuardada(const QString& texto) {
    if (texto.isEmpty()) return QString();
    if (!texto.startsWith(Prefijo)) return std::nullopt;
    const auto r = QByteArray::fromBase64Encoding(texto.mid(Prefijo.size()).toLatin1(),
                                                  QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() < LargoNonce + LargoEtiqueta) return std::nullopt;
    const QByteArray k = ClaveLocal(false);
    if (k.isEmpty()) return std::nullopt;
    const QByteArray nonce = r.decoded.left(LargoNonce);
    const QByteArray cifrado = r.decoded.mid(LargoNonce, r.decoded.size() - LargoNonce - LargoEtiqueta);
    const QByteArray etiqueta = r.decoded.right(LargoEtiqueta);
    if (Etiqueta(k, nonce, cifrado) != etiqueta) return std::nullopt;
    const QByteArray flujo = Flujo(k, nonce, int(cifrado.size()));
    QByteArray claro(cifrado.size(), Qt::Uninitialized);
    for (int i = 0; i < cifrado.size(); ++i) claro[i] = char(cifrado[i] ^ flujo[i]);
    return QString::fromUtf8(claro);
}
