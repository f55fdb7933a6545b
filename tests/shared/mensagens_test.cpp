// Numbered messages: their texts with the program's title and folder, the beeps and the box.
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "support/program_folder.h"

namespace {

// One message number with the text expected for it. The mark <pasta> in a text stands for the
// program folder, which is known only when the test runs.
struct Texto {
  std::int32_t número;
  const char* texto;  // without the "!!!" the box adds
};

// Failure reports show the message number rather than the struct's bytes.
void PrintTo(const Texto& t, std::ostream* os) { *os << t.número; }

class MensagemTest : public testsupport::ProgramFolderTest, public ::testing::WithParamInterface<Texto> {
 protected:
  // Blanks and small letters in the title show where it goes in unchanged and where trimmed and in
  // capitals.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The outer blanks leave their trace in the expected texts: number 20 has two blanks before
    // the title, where it goes in as it is, while number 37 has QUIRIBO JR with single blanks.
    App::setTitle(QStringLiteral(" Quiribo Jr "));
  }
  void TearDown() override {
    // The title belongs to the application and not to the fixture, so it is put back for the tests
    // that follow.
    App::setTitle(QStringLiteral("Quiribo"));
    ProgramFolderTest::TearDown();
  }
};

TEST_P(MensagemTest, ShowsTheTextAfterTwentyFiveBeeps) {
  // Starting from 0 proves that the 26 checked at the end comes from this call. It is the value a
  // Basic loop from 1 to 25 leaves in its counter, one past the last beep.
  Funções_Públicas::var_Contador_Geral = 0;
  Mensagem(GetParam().número);
  QString esperado = QString::fromUtf8(GetParam().texto);
  // Replaced before the comparison; of the texts below, number 101 has the mark and the others
  // pass through unchanged.
  esperado.replace(QStringLiteral("<pasta>"), dir_.path());
  // An assertion that stops the test, because the next lines read the first box and would run past
  // the end of an empty list.
  ASSERT_EQ(fake.boxes.size(), 1u);
  // The closing marks are added to the expected text here. A number without a text, such as 41,
  // therefore still has to beep and show a box with just the three marks.
  EXPECT_EQ(fake.boxes[0].prompt, esperado + QStringLiteral("!!!"));
  EXPECT_EQ(fake.boxes[0].style, desktop::vbExclamation);
  EXPECT_EQ(fake.boxes[0].title, QStringLiteral("Atenção!!!"));
  EXPECT_EQ(fake.beeps, 25);
  EXPECT_EQ(Funções_Públicas::var_Contador_Geral, 26);
}

// The tests are named N4, N20 and so on after the message numbers, so a number may appear once in
// this list.
INSTANTIATE_TEST_SUITE_P(
    Mensagens, MensagemTest,
    ::testing::Values(
        Texto{4, "Você não possui permissão para acessar esta rotina!!!\r\r"
                 "Solicite ao Supervisor do sistema a devida autorização para acessá-la"},
        Texto{20, "A sua atual resolução de vídeo está definida como 640 x 480.\r\r"
                  "Para usufruir ao máximo dos recursos oferecidos pelo  Quiribo Jr , sugerimos que a resolução de "
                  "vídeo de seu computador seja alterada para 800 x 600"},
        Texto{25, "Uma nova versão do sistema  Quiribo Jr  foi instalada com sucesso!!! \r\r"
                  "Neste momento o sistema será fechado para que as alterações efetuadas tenham efeito.\r\r"
                  "Basta reexecutar novamente o sistema  Quiribo Jr  para acessá-lo normalmente"},
        Texto{34, "Essa opção de saída do sistema pela qual você acabou de adotar (CLICANDO-SE NO \"X\" DA JANELA) "
                  "pode vir a CORROMPER AS ROZIRAAÇÕES GRAVADAS no banco de dados, se esse recurso for utilizado "
                  "com freqüência.\r\r"
                  "Prefira clicar no botão SAIR (topo esquerdo da tela) criado especificamente para essa "
                  "finalidade, com o objetivo de proteger as informações contidas no banco de dados"},
        Texto{37, "O arquivo CONFIGURA_PAGE_TIME_OUT.REG necessário para a correta execução do sistema QUIRIBO JR "
                  "foi excluído por algum usuário!!!\r\r"
                  "A ausência desse arquivo em questão PODERÁ CORROMPER as informações contidas no banco de dados."
                  "\r\rReinstale novamente o software QUIRIBO JR para que esse arquivo seja novamente recriado.\r\r"
                  "IMPORTANTE: o processo de reinstalação do sistema QUIRIBO JR NÃO EXCLUI as informações que por "
                  "ventura já estejam cadastradas no banco de dados"},
        Texto{101, "Foi gerado o arquivo TEMP.MDB na pasta <pasta>/Dados contendo as Perguntas que foram "
                   "exportadas.\r\rFavor compactar esse arquivo para o formato .ZIP e enviar-nos para o endereço "
                   "de e-mail suporte@norvale-roziraatica.com.br"},
        Texto{104, "A palavra informada não consta na Pergunta original"},
        // Numbers without a text.
        Texto{0, ""}, Texto{41, ""}, Texto{100, ""}, Texto{103, ""}, Texto{106, ""}),
    [](const auto& info) { return "N" + std::to_string(info.param.número); });

}  // namespace
