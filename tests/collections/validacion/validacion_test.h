// The receipt checks driven as a cashier drives them: a box or a grid cell filled and confirmed with Enter on the
// demo company, the scripted operator answering and recording every box.
#pragma once

#include "collections/pantalla_test.h"

#include <QDate>
#include <vector>

// One header box confirmed: the text typed, the message of the refusal ("" when accepted) and the box's text
// afterwards ("" when not looked at).
struct CasoCampo {
  const char* nombre;
  const char* campo;
  const char* texto;
  const char* mensaje;
  const char* queda;
};

class Validacion : public Pantalla {
protected:
  // Writes the text into the header box with that data field and confirms it with Enter in the box.
  void Confirma(FrmMvPercibos& p, const QString& campo, const QString& texto) {
    TextBox& c = p.Campo(campo);
    c.SetFocus();
    DoEvents();
    c.SetText(texto);
    Prueba::Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  // The customer typed and confirmed; the box is the first header box.
  void Cliente(FrmMvPercibos& p, const QString& codigo) { Confirma(p, QStringLiteral("CABCUENTA"), codigo); }
  // A cell of the documents grid typed as the cashier types it: the first key opens the editor over the cell,
  // the rest goes into the editor, Enter confirms.
  void Celda(FrmMvPercibos& p, int fila, int col, const QString& texto) {
    MSFlexGrid& g = *p.MSFlexGrid1;
    p.SSTab1->SetTab(0);
    g.SetFocus();
    DoEvents();
    g.SetRow(fila);
    g.SetCol(col);
    if (texto.isEmpty()) {
      Prueba::Pulsa(p, vbKeyReturn);  // Enter on the cell opens the editor with the cell's text
      DoEvents();
      p.TxtEdit->SetText(QString());
    } else {
      Prueba::Escribe(p, texto);
    }
    DoEvents();
    Prueba::Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  // Each case confirmed in turn: one critical box with the refusal's text and the focus kept, or no box at all.
  void Casos(FrmMvPercibos& p, const std::vector<CasoCampo>& casos) {
    for (const CasoCampo& k : casos) {
      SCOPED_TRACE(k.nombre);
      op->Limpia();
      const QString mensaje = QString::fromUtf8(k.mensaje);
      if (!mensaje.isEmpty()) op->Responde(vbOK);
      TextBox& c = p.Campo(QString::fromLatin1(k.campo));
      Confirma(p, QString::fromLatin1(k.campo), QString::fromUtf8(k.texto));
      if (mensaje.isEmpty()) {
        EXPECT_TRUE(op->Cajas().empty()) << (op->Cajas().empty() ? "" : op->Cajas()[0].texto.toStdString());
        EXPECT_FALSE(p.Estado.Abortar);
      } else {
        ASSERT_EQ(op->Cajas().size(), 1u);
        EXPECT_EQ(op->Cajas()[0].texto, mensaje);
        EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador..."));
        EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
        EXPECT_TRUE(p.Estado.Abortar);
        EXPECT_EQ(p.ActiveControl(), &c);
      }
      if (*k.queda) {
        EXPECT_EQ(c.Text(), QString::fromUtf8(k.queda));
      }
    }
  }
  // The last box shown, and the number of boxes.
  QString Ultimo() { return op->Cajas().empty() ? QString() : op->Cajas().back().texto; }
  QString Hoy() const { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }
  // A statement on the screen's own connection once the screen runs.
  void Ejecuta(const QString& sql) {
    QString t = sql;
    ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(t)) << sql.toStdString();
  }
};
