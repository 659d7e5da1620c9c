// Starting the other programs of the suite and the web modules of the central platform.
//
// A sibling program is a command configured per program name: the key "Programa_<NAME>" of the workstation
// section of HD627MW.INI (NAME without ".EXE", upper case), else an executable of that name (any case, with
// or without ".exe") in the program folder. It gets the session's start-parameter text as its one argument,
// without the password: the password travels in the child's environment (VariableClaveEntorno()), which other
// users of the machine cannot read, and never on a command line or in a log.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// "Comuniquese con su proveedor de sistemas" CR LF "Opcion no Implementada!", title "Atencion", error icon.
inline const QString TextoOpcionNoImplementada =
    QStringLiteral("Comuniquese con su proveedor de sistemas\r\nOpcion no Implementada!");

// Opcion "shell:" + program name starts that program with the session's start-parameter text and
// ParametroAdicional as its "@ParametroAdicional" value; TaskId receives the process id. When nothing can
// be started the operator is told and TaskId is 0. Returns true when the program started.
bool MenuExes(const QString& Opcion, const QString& ParametroAdicional, long long& TaskId);
bool MenuExes(const QString& Opcion, const QString& ParametroAdicional, long& TaskId);
bool MenuExes(const QString& Opcion, const QString& ParametroAdicional = QString());

// What MenuExes would run (for the program and for tests): program, arguments and environment.
struct LanzamientoPrograma {
  QString Programa;
  QStringList Argumentos;
  QProcessEnvironment Entorno;
  bool Valido = false;
};
LanzamientoPrograma PreparaLanzamiento(const QString& Opcion, const QString& ParametroAdicional);

// Opens a web module of the central platform: asks the ticket address (setting "URL_TICKET_PLATAFORMA")
// for a one-time ticket with a POST of "usuario" and "base", reads "ticket" from the answer (JSON, or a bare
// text) and opens the module's address (setting "URL_MODULO_" + Modulo, "{ticket}" replaced, else
// "?ticket=" appended) in the desktop's browser (KolmVek2::Sesion::Ejecuta: http and https only).
// A missing setting or an address that cannot be opened shows the same message as MenuExes; a refused or
// missing ticket says why.
bool AbrirModuloWeb(const QString& Modulo);
// The ticket request alone (for tests): the ticket, or "" with the reason in *motivo.
QString PideTicketPlataforma(const QString& urlTicket, const QString& usuario, const QString& base,
                             QString* motivo = nullptr, int segundos = 10);
