#include "support/operador_test.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

TEST(Operador, DefaultAnswerFollowsDefaultButtonFlag) {
  struct {
    int botones;
    int esperado;
  } casos[] = {
      {vbOKOnly, vbOK},
      {vbYesNo, vbYes},
      {vbYesNo + vbDefaultButton2, vbNo},
      {vbAbortRetryIgnore + vbCritical, vbAbort},
      {vbAbortRetryIgnore + vbCritical + vbDefaultButton3, vbIgnore},
      {vbYesNoCancel + vbDefaultButton3, vbCancel},
      {vbRetryCancel + vbDefaultButton3, vbRetry},  // no third button: the first one
  };
  for (auto c : casos) EXPECT_EQ(RespuestaPorDefecto(c.botones), c.esperado) << c.botones;
}

TEST(Operador, ScriptedAnswersAreConsumedInOrderAndRecorded) {
  OperadorDePrueba op;
  op->Responde(vbNo).Escribe("12,5").CancelaEntrada();
  EXPECT_EQ(MsgBox("¿Graba el recibo?", vbYesNo + vbQuestion), vbNo);
  EXPECT_EQ(InputBox("Cotización", "Moneda"), "12,5");
  EXPECT_EQ(InputBox("Cotización", "Moneda", "1"), "");
  ASSERT_EQ(op->Cajas().size(), 3u);
  EXPECT_EQ(op->Cajas()[0].titulo, "Carga de Percibos");
  EXPECT_EQ(op->Cajas()[0].botones, vbYesNo + vbQuestion);
  EXPECT_EQ(op->Cajas()[1].titulo, "Moneda");
}

TEST(Operador, UnexpectedBoxFailsTheTestWithItsText) {
  EXPECT_NONFATAL_FAILURE(
      {
        OperadorDePrueba op;
        MsgBox("Cliente inexistente", vbYesNo, "Aviso al operador");
      },
      "Cliente inexistente");
}

TEST(Operador, NoticesCanBeAcceptedWithoutQueuedAnswers) {
  OperadorDePrueba op;
  op->AceptaAvisos();
  EXPECT_EQ(MsgBox("Recibo grabado"), vbOK);
  EXPECT_EQ(op->Textos(), QStringList{"Recibo grabado"});
}
