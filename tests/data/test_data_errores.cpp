// The error handlers' boxes and QZERR.LOG lines, and the recovery of a lost connection.
#include "base_prueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// The log is read afresh on each call and blank lines are dropped. A log that cannot be opened
// gives an empty list, just like an empty one, so the callers check the size before they use
// last().
QStringList LineasLog() {
  QFile f(RutaQzErr());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

using Manejadores = BasePrueba;

// The scripted operator answers one box per case, and the same answer must come back as the
// handler's result, in the box's record and at the end of the log line.
TEST_F(Manejadores, CajaYLineaDeLog) {
  struct Caso {
    bool deDatos;
    int botones;
    const char* rutina;
    int respuesta;
    const char* titulo;
    const char* respondio;
  };
  // The number that closes the title tells the handlers apart: 2 for TratamientoErrores2, 5 for
  // the method of db. Their log lines differ too, "Respondio" against "Respondió". An empty
  // routine name leaves two blanks in the title.
  const Caso casos[] = {
      {false, vbCritical | vbAbortRetryIgnore, "GrabarContacto", vbRetry,
       "Percibos - GrabarContacto Aviso al operador!!! - 2 ", " Respondio : 4"},
      {false, vbRetryCancel, "Conexion Base Remota", vbCancel,
       "Percibos - Conexion Base Remota Aviso al operador!!! - 2 ", " Respondio : 2"},
      {false, vbCritical | vbAbortRetryIgnore, "", vbIgnore, "Percibos -  Aviso al operador!!! - 2 ", " Respondio : 5"},
      {true, vbCritical | vbAbortRetryIgnore, "CAMPO_VALIDA", vbAbort,
       "Percibos - CAMPO_VALIDA Aviso al operador!!! - 5 ", " Respondió : 3"},
  };
  // The message carries a CR LF pair on purpose: the box must show it untouched, while the log
  // line must hold two blanks in its place.
  const Err e(13, QStringLiteral("No coinciden los tipos\r\nen la línea"), QStringLiteral("Percibos"));
  const QString texto = QStringLiteral("Ha ocurrido el Siguiente Error (13) No coinciden los tipos\r\nen la línea");
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rutina);
    op->Limpia();
    op->Responde(c.respuesta);
    const QString rutina = QString::fromUtf8(c.rutina);
    const int r = c.deDatos ? db->TratamientoErrores(e, c.botones, rutina) : TratamientoErrores2(e, c.botones, rutina);
    EXPECT_EQ(r, c.respuesta);
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].texto, texto);
    EXPECT_EQ(op->Cajas()[0].titulo, QString::fromUtf8(c.titulo));
    EXPECT_EQ(op->Cajas()[0].botones, c.botones);
    const QStringList lineas = LineasLog();
    // Limpia() clears the operator's boxes and not the log, so the expected total grows by one
    // with each case. The log has to be empty when the test starts.
    ASSERT_EQ(lineas.size(), ++n);
    // One line per event: the line breaks of the message become blanks.
    const QRegularExpression forma(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: ") +
                                   QRegularExpression::escape(rutina) + QStringLiteral(" Mensaje ") +
                                   QRegularExpression::escape(QStringLiteral(
                                       "Ha ocurrido el Siguiente Error (13) No coinciden los tipos  en la línea")) +
                                   QRegularExpression::escape(QString::fromUtf8(c.respondio)) + u'$');
    EXPECT_TRUE(forma.match(lineas.last()).hasMatch()) << lineas.last().toStdString();
  }
  // Error number 0: no box, no line, answer 0.
  op->Limpia();
  // 18 is vbCritical (16) plus vbAbortRetryIgnore (2), the same buttons as in the table. No answer
  // is scripted because no box may open.
  EXPECT_EQ(TratamientoErrores2(Err(0, QString()), 18, QStringLiteral("X")), 0);
  EXPECT_EQ(db->TratamientoErrores(Err(0, QString()), 18, QStringLiteral("X")), 0);
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_EQ(LineasLog().size(), n);
}

// The driver's message quotes the whole connection text, so the password has to be hidden before
// the message reaches either of its two outputs.
TEST_F(Manejadores, LaClaveNoLlegaAlLogNiALaCaja) {
  op->Responde(vbIgnore);
  TratamientoErrores2(
      Err(-2147467259, QStringLiteral("Fallo al abrir DRIVER={FreeTDS};UID=sa;PWD=Secreto1;Database=X")), 18,
      QStringLiteral("Load"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_FALSE(op->Cajas()[0].texto.contains(QStringLiteral("Secreto1")));
  ASSERT_FALSE(LineasLog().isEmpty());
  EXPECT_FALSE(LineasLog().last().contains(QStringLiteral("Secreto1")));
}

TEST_F(Manejadores, ErrorADOSegunElNativo) {
  const QString conversion = QStringLiteral(
      "Verifique las siguientes opciones: \r\n\r\n1) Ha ingresado letras donde debe ingresar numeros\r\n\r\n"
      "2) Debe ingresar una fecha y el formato es incorrecto\r\n\r\nEn el campo: PRECIO");
  op->Responde(vbOK);
  // The operator answers vbOK, which is 1, yet the result is 0: this branch only informs, and the
  // caller gets no answer to act on.
  EXPECT_EQ(TratamientoErrorADO(Err(3421, QStringLiteral("tipo")), QStringLiteral("PRECIO")), 0);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, conversion);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Error en conversion de datos"));
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical);

  // A duplicate key left in the main connection's list.
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('A')")));
  // The second insert must fail, as its failure is what fills the error list that the handler
  // consults below.
  ASSERT_FALSE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('A')")));
  // Copied before the handler runs, because the handler leaves the list empty, as checked at the
  // end of this step.
  const QString desc = db->gCnn.Errors().first().Description;
  op->Limpia();
  op->Responde(vbOK);
  // The 2627 in the expected text is not the number passed here; with this branch the native error
  // of the connection decides the title and the text.
  EXPECT_EQ(TratamientoErrorADO(Err(-2147217873, desc), QStringLiteral("CODIGO")), 0);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Clave Duplicada"));
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Descripcion del Error: 2627 - ") + desc +
                QStringLiteral(
                    "\r\n\r\nLa grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"));
  EXPECT_EQ(db->gCnn.ErrorCount(), 0);

  // Nothing in the list: the common handler with "Actualizar Datos".
  op->Limpia();
  op->Responde(vbRetry);
  // Unlike the two branches above, this one hands back what the operator chose. It depends on the
  // list having been emptied by the previous step.
  EXPECT_EQ(TratamientoErrorADO(Err(5, QStringLiteral("x")), QStringLiteral("CODIGO")), vbRetry);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Percibos - Actualizar Datos Aviso al operador!!! - 2 "));
}

// ---- lost connection -------------------------------------------------------------------------------------

class ConexionPerdidaPrueba : public BasePrueba {
protected:
  void SetUp() override {
    BasePrueba::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be tested here
    // before going on.
    if (HasFatalFailure()) return;
    previa = RecuperacionConexionActual();
    // Ending the program would end the test run as well, so the hook is replaced by a counter and
    // the call under test returns normally.
    RecuperacionConexionActual().TerminaPrograma = [this] { ++terminado; };
  }
  // The hook installed by SetUp captures this fixture, so the shared settings must get their old
  // value back before the fixture is destroyed. A test that leaves the file away gets it put back
  // before the base cleans up.
  void TearDown() override {
    RecuperacionConexionActual() = previa;
    if (!QFile::exists(archivo)) QFile::rename(lejos(), archivo);
    BasePrueba::TearDown();
  }
  QString lejos() const { return archivo + QStringLiteral(".fuera"); }
  void Quita() { ASSERT_TRUE(QFile::rename(archivo, lejos())); }
  // Puts the file back while the reconnecting dialog counts down.
  void DevuelveEn(int ms) {
    // The timer fires only while events are being processed, which happens inside the dialog. It
    // therefore has to be armed before the database call that blocks.
    QTimer::singleShot(ms, [this] { QFile::rename(lejos(), archivo); });
  }
  QString Pregunta() const {
    return QStringLiteral("Se perdio la conexion con la base de datos EMPRESA sqlite:") + carpeta;
  }

  RecuperacionConexion previa;
  int terminado = 0;
};

// A read changes nothing, so it can be repeated: the caller gets true and its data, and sees no
// sign of the loss.
TEST_F(ConexionPerdidaPrueba, LecturaSeRepiteTrasReconectar) {
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('A')")));
  Quita();
  op->Responde(vbYes);
  DevuelveEn(300);
  Recordset rs;
  ASSERT_TRUE(db->AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM T_PRUEBA"), rs));
  EXPECT_EQ(rs.Fields(0).Value().ToLong(), 1);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, Pregunta());
  // The mask keeps the button set and drops the icon: vbYesNo with a question icon is 4 + 32 = 36,
  // and 36 & 7 = 4.
  EXPECT_EQ(op->Cajas()[0].botones & 7, vbYesNo);
  EXPECT_TRUE(db->gOpenFlag);
  EXPECT_EQ(terminado, 0);
  // The same for a lookup.
  Quita();
  op->Responde(vbYes);
  DevuelveEn(300);
  EXPECT_TRUE(db->ExisteEnTablaST(QStringLiteral("T_PRUEBA"), Variant("A"), QStringLiteral("CODIGO")));
}

TEST_F(ConexionPerdidaPrueba, TransaccionNoSeRepiteNiSePierdeAMedias) {
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION")));
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('A')")));
  Quita();
  op->Responde(vbYes);
  DevuelveEn(300);
  // False although the reconnection succeeds: the new connection knows nothing of the transaction,
  // and repeating only this insert would store B without A.
  EXPECT_FALSE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('B')")));
  EXPECT_EQ(db->gCnn.PrimerErrorNativo(), 11);
  EXPECT_TRUE(db->gOpenFlag);
  EXPECT_EQ(db->gCnn.TransactionLevel(), 0);
  // Neither the statement before the loss nor the one that met it is in the database.
  EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 0);
  // The caller's commit finds no transaction instead of committing half an operation.
  EXPECT_FALSE(db->EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION")));
  EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 0);
  // A stand-alone statement after the loss runs once on the new connection.
  Quita();
  op->Responde(vbYes);
  DevuelveEn(300);
  // The count shows that the repeated insert ran once; a second run would leave two rows.
  long n = 0;
  EXPECT_TRUE(
      db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE) VALUES ('TRANS', 'PORTE')"), &n));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 1);
}

TEST_F(ConexionPerdidaPrueba, LoteQuePierdeLaConexionFalla) {
  ListaDeSentencias lista;
  // A new list already holds one empty entry, so the statement goes into last() and an empty entry
  // is added after it.
  lista.last() = QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('A')");
  lista.append(QString());
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION")));
  Quita();
  // Two boxes are expected, in this order: the question about reconnecting, then the notice of the
  // batch's failure.
  op->Responde(vbYes).Responde(vbOK);
  DevuelveEn(300);
  // Both results start at the values of a success, so the checks prove that the call set them.
  bool fallo = false;
  long nativo = 0;
  GActualizarDatoScript(lista, fallo, nativo);
  EXPECT_TRUE(fallo);
  EXPECT_EQ(nativo, 11);
  EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 0);
  EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
}

// With No there is no reconnecting: the hook runs once, the open flag drops and the recordset
// stays closed.
TEST_F(ConexionPerdidaPrueba, OperadorEligeCerrar) {
  Quita();
  op->Responde(vbNo);
  Recordset rs;
  EXPECT_FALSE(db->AbrirRecordset(QStringLiteral("SELECT * FROM T_PRUEBA"), rs));
  EXPECT_EQ(terminado, 1);
  EXPECT_FALSE(db->gOpenFlag);
  EXPECT_FALSE(rs.IsOpen());
  // The missing file was not recreated empty by the attempts.
  EXPECT_FALSE(QFile::exists(archivo));
}

TEST_F(ConexionPerdidaPrueba, CerrarDesdeElDialogo) {
  Quita();
  op->Responde(vbYes);
  // The operator closes the reconnecting dialog's program button.
  QTimer::singleShot(200, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("frmReconectando") && w->isVisible())
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("CmdCerrar"))) b->click();
  });
  EXPECT_FALSE(db->EjecutaConsultaSQL(QStringLiteral("DELETE FROM T_PRUEBA")));
  EXPECT_EQ(terminado, 1);
}

}  // namespace
