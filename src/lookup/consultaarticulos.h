// Article query building: the column list and search field of a consult definition, and the fast article
// query that reads V_MA_ARTICULOS (A) with the stock per deposit of Stk_Stock_UDKG (S).
#pragma once

#include <QString>

// The column list (between SELECT and FROM) and search field of a table's definition; "*" without one.
void CamposConsultaArticulos(const QString& Tabla, QString& Campos, QString& CampoBusqueda);
// STK_MA_ARTICULOS without family, line, brand or supplier description columns.
bool UsaConsultaArticulosRapida(const QString& Tabla, const QString& Campos);
// The SET batch the fast query needs on its connection.
QString OpcionesSetVistasIndexadas();
QString ArmaConsultaArticulosRapida(long Top, const QString& Campos, const QString& JoinPrecios,
                                    const QString& CampoBusqueda, const QString& Texto, const QString& Where,
                                    bool Contiene);
QString ReescribeCamposArticulos(const QString& Campos);
QString QuitaFiltroDeposito(const QString& Where);
QString ExtraeFiltroDeposito(const QString& Where);
QString ReemplazaAliasArticulos(const QString& Texto);
QString DuplicaApostrofes(const QString& Texto);
