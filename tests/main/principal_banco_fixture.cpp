/*
 * Sets up and clears the state that tests of whole windows need, over the installed databases of
 * the base fixture. The helpers read and write tblUsuário through the same open connection, so a
 * test can set a value, drive windows with scripted steps and read the row again. Box prompts come
 * from the base's fake and can be compared with the text that message builds.
 */
#include "main/principal_banco_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include "platform/desktop/app.h"
#include "platform/desktop/system.h"
#include "shared/ajuda.h"
#include "shared/mensagens.h"
#include "shared/senha.h"

using namespace Funções_Públicas;

namespace maintest {

void JanelasTest::SetUp() {
  BancoInstaladoTest::SetUp();
  // A failed open ends SetUp here, before the settings are written or the window hooks installed.
  QFile modelo(QStringLiteral(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg"));
  ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
  writeFile(QStringLiteral("Configura_Page_Time_Out.reg"), modelo.readAll());
  Instala_Ganchos_das_Janelas();
}

void JanelasTest::TearDown() {
  // The default locale belongs to the whole process, so a test's choice would carry over into the
  // next one.
  QLocale::setDefault(QLocale::system());
  desktop::setScreenSize(QSize());
  BancoInstaladoTest::TearDown();
}

void JanelasTest::comJanelas(const std::function<void()>& ação, const std::vector<Passo>& passos) {
  testsupport::Com_Janelas(ação, passos);
}

QVariant JanelasTest::doUsuário(const QString& usuário, const QString& coluna) {
  return adotest::scalar(var_Conexão_Quaternária,
                         QStringLiteral("Select %1 From tblUsuário Where Usuário = '%2'").arg(coluna, usuário));
}

void JanelasTest::defineExecuções(const QString& usuário, int execuções) {
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblUsuário Set Quantidade_Execuções = %1 Where Usuário = '%2'")
                                       .arg(execuções)
                                       .arg(usuário));
}

QStringList JanelasTest::boxes() const {
  QStringList prompts;
  for (const auto& box : fake.boxes) prompts << box.prompt;
  return prompts;
}

QString JanelasTest::message(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }

}  // namespace maintest
