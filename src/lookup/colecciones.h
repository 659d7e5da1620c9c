// The collections the lookups hand around. A null pointer is "no collection at all" (a cancelled lookup),
// which callers tell apart from an empty one.
#pragma once

#include "platform/variant/variant.h"

#include <QList>
#include <QStringList>
#include <memory>

using ColeccionValores = std::shared_ptr<QList<Variant>>;
using ColeccionCampos = std::shared_ptr<QStringList>;

inline ColeccionValores NuevaColeccionValores() { return std::make_shared<QList<Variant>>(); }
inline ColeccionCampos NuevaColeccionCampos() { return std::make_shared<QStringList>(); }
