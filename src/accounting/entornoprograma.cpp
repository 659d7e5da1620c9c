// The numbering module on the program's own layers: the session's main and central connections, the
// settings table, the data-access class's error box and the session values.

#include "accounting/astdatos.h"
#include "data/db_dll.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

namespace ast {

void ConectaEntornoPrograma(Entorno& e)
{
    e.Principal = [] { return &DBPrincipal().gCnn; };
    e.Central = [] {
        DB_Dll& central = DBCentralTPV();
        return central.gOpenFlag ? &central.gCnn : static_cast<Conexion*>(nullptr);
    };
    e.Reescribe = [](const QString& sql) {
        return DB_Dll::QuitaMarcaAdmin(DBPrincipal().AplicaVistasRestringidas(sql));
    };
    e.Cfg = [](const QString& clave) { return ::Cfg(clave, QString(), QStringLiteral("DATOS")); };
    e.TratamientoErrores = [](const Err& error, const QString& rutina) {
        return DBPrincipal().TratamientoErrores(error, vbCritical | vbAbortRetryIgnore, rutina);
    };
    e.UsuarioSesion = [] { return ::UsuarioSesion(); };
    e.ConexionDSN = [] { return ::ConexionDSN(); };
}

}  // namespace ast
