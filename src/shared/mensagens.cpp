/*
 * Turns a message number into its Portuguese text and shows it to the user in a warning box after
 * a run of beeps. Mensagem does the showing: it picks one of the two text functions by the number,
 * adds the closing exclamation marks and opens the box. The text functions themselves show nothing
 * and change no state, so a caller can also use them for the bare wording. Some texts take in the
 * program's title, its folder or the contact address when they are built. Calls pass plain
 * integers, so renumbering a case changes what existing calls say.
 */
#include "shared/mensagens.h"

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "shared/estado.h"
#include "comum/fabricante.h"

namespace {
// A bare carriage return; two in a row part the paragraphs of the longer texts.
const QString CR = QStringLiteral("\r");
const QString QM = QStringLiteral("\"");
}  // namespace

// The texts end without a final mark because Mensagem puts "!!!" behind them; one ending in a full
// stop would show ".!!!". Nothing is looked up or logged here: the number alone, and for a few
// cases the program's title, decides the result.
QString Mensagem_Sistema(std::int32_t número) {
  switch (número) {
    case 1: return QStringLiteral("Senha inválida");
    case 2: return QStringLiteral("Esta rotina só pode ser executada pelo pessoal da NORVALE ROZIRAÁTICA");
    case 3: return QStringLiteral("Usuário não cadastrado");
    case 4:
      return QStringLiteral("Você não possui permissão para acessar esta rotina!!!") + CR + CR +
             QStringLiteral("Solicite ao Supervisor do sistema a devida autorização para acessá-la");
    case 5: return QStringLiteral("As senhas informadas não conferem");
    case 7: return QStringLiteral("Este usuário não pode ser excluído");
    case 8: return QStringLiteral("Você não pode alterar as informações de outro usuário");
    case 9:
      return QStringLiteral("Não é possível navegar pelas informações pois não há nenhuma informação cadastrada");
    case 10: return QStringLiteral("Campo com preenchimento obrigatório");
    case 11: return QStringLiteral("Não há mais nenhuma informação cadastrada ANTES desta");
    case 12: return QStringLiteral("Não há mais nenhuma informação cadastrada APÓS esta");
    case 15: return QStringLiteral("Já existe um relatório gerado com este nome");
    case 16: return QStringLiteral("CPF informado não existe");
    case 17: return QStringLiteral("CNPJ informado não existe");
    case 18: return QStringLiteral("Rozirae uma data válida");
    case 19:
      return QStringLiteral("Não é possível excluir esta informação pois caso contrário o banco de dados perderia "
                            "sua integridade referencial");
    // The title is read at each call, so the sentence needs the blank before it and the comma
    // right after it in the neighbouring pieces.
    case 20:
      return QStringLiteral("A sua atual resolução de vídeo está definida como 640 x 480.") + CR + CR +
             QStringLiteral("Para usufruir ao máximo dos recursos oferecidos pelo ") + App::Title() +
             QStringLiteral(", sugerimos que a resolução de vídeo de seu computador seja alterada para 800 x 600");
    case 21:
      return QStringLiteral("Para mudar o fundo de tela com as imagens de sua preferência, no menu CADASTROS acesse "
                            "a opção USUÁRIOS, localize seu cadastro e informe a pasta onde está localizada sua "
                            "coleção preferida de imagens");
    case 22: return QStringLiteral("Não é possível alterar uma informação que ainda não foi cadastrada");
    case 23: return QStringLiteral("Não é possível excluir uma informação que ainda não foi cadastrada");
    case 24:
      return QStringLiteral("Todos os números compreendidos dentro da faixa para Sorteio já foram contemplados");
    // The text announces that the program will close, but nothing here closes it: that stays with
    // the caller, after the box.
    case 25:
      return QStringLiteral("Uma nova versão do sistema ") + App::Title() +
             QStringLiteral(" foi instalada com sucesso!!! ") + CR + CR +
             QStringLiteral("Neste momento o sistema será fechado para que as alterações efetuadas tenham efeito.") +
             CR + CR + QStringLiteral("Basta reexecutar novamente o sistema ") + App::Title() +
             QStringLiteral(" para acessá-lo normalmente");
    // Unlike message 9, this one is for a search that found nothing, though records may exist. The
    // return to the earlier search is again the caller's work.
    case 26:
      return QStringLiteral("Não é possível navegar pelas informações pois não há nenhuma informação cadastrada "
                            "com o critério de pesquisa que você informou.") +
             CR + CR + QStringLiteral("Retornando à pesquisa anterior");
    case 27: return QStringLiteral("Não há nenhuma Adaptação cadastrada");
    case 28:
      return QStringLiteral("Sistema desfez a última transação realizada por você, comum quando o usuário clica em "
                            "CANCELAR.") +
             CR + CR +
             QStringLiteral("Porém, caso essa mensagem lhe foi mostrada SEM que você tenha clicado em algum botão "
                            "CANCELAR, comunique imediatamente este fato à Norvale Ruverovozod para que assim "
                            "possamos averiguar esta disfunção");
    case 29:
      return QStringLiteral("Sua Biblioteca de Imagens não foi encontrada.") + CR + CR +
             QStringLiteral("No menu CADASTROS acesse a opção USUÁRIOS, localize seu cadastro e informe a pasta onde "
                            "está localizada sua coleção preferida de imagens");
    case 31: return QStringLiteral("Não é possível alterar os Critérios de Consulta de outros usuários");
    case 32: return QStringLiteral("Não é possível excluir os Critérios de Consulta de outros usuários");
    // Pairs with message 19: the same reason, given for a change instead of a deletion, so a new
    // wording belongs in both.
    case 33:
      return QStringLiteral("Não é possível alterar esta informação pois caso contrário o banco de dados perderia "
                            "sua integridade referencial");
    case 34:
      return QStringLiteral("Essa opção de saída do sistema pela qual você acabou de adotar (CLICANDO-SE NO ") + QM +
             QStringLiteral("X") + QM +
             QStringLiteral(" DA JANELA) pode vir a CORROMPER AS ROZIRAAÇÕES GRAVADAS no banco de dados, se esse "
                            "recurso for utilizado com freqüência.") +
             CR + CR +
             QStringLiteral("Prefira clicar no botão SAIR (topo esquerdo da tela) criado especificamente para essa "
                            "finalidade, com o objetivo de proteger as informações contidas no banco de dados");
    // The braces give T its own scope; without them the jump to the later labels would cross its
    // initialization, which C++ rejects. T is trimmed and in capitals, unlike the title in
    // messages 20 and 25, and is worked out once for its three uses.
    case 37: {
      const QString T = vb::UCase(vb::Trim(App::Title()));
      return QStringLiteral("O arquivo CONFIGURA_PAGE_TIME_OUT.REG necessário para a correta execução do sistema ") +
             T + QStringLiteral(" foi excluído por algum usuário!!!") + CR + CR +
             QStringLiteral("A ausência desse arquivo em questão PODERÁ CORROMPER as informações contidas no banco de "
                            "dados.") +
             CR + CR + QStringLiteral("Reinstale novamente o software ") + T +
             QStringLiteral(" para que esse arquivo seja novamente recriado.") + CR + CR +
             QStringLiteral("IMPORTANTE: o processo de reinstalação do sistema ") + T +
             QStringLiteral(" NÃO EXCLUI as informações que por ventura já estejam cadastradas no banco de dados");
    }
    case 38: return QStringLiteral("Não é possível mudar o nome do Usuário SUPERVISOR");
    // Numbers without a case, such as 6 or 13, end here with an empty text and no error.
    default: return QString();
  }
}

QString Mensagem_Jogo(std::int32_t número) {
  switch (número) {
    // The folder is joined with "/Dados", so App::Path() is taken to come without a slash at its
    // end: "/x" gives "/x/Dados".
    case 101:
      // The folder as this system writes paths.
      return QStringLiteral("Foi gerado o arquivo TEMP.MDB na pasta ") + App::Path() +
             QStringLiteral("/Dados contendo as Perguntas que foram exportadas.") + CR + CR +
             QStringLiteral("Favor compactar esse arquivo para o formato .ZIP e enviar-nos para o endereço ") +
             QStringLiteral("de e-mail ") + Fabricante::Endereço_Email;
    case 102:
      return QStringLiteral("Não existe nenhuma Pergunta cadastrada no sistema. ") + CR + CR +
             QStringLiteral("Visite nosso site a Internet para baixar o cadastro de Perguntas, pois semanalmente "
                            "novas Perguntas são liberadas");
    case 104: return QStringLiteral("A palavra informada não consta na Pergunta original");
    default: return QString();
  }
}

// Safe to call with either family of numbers, but not from inside a loop that counts with
// var_Contador_Geral, which is overwritten here.
void Mensagem(std::int32_t número) {
  using Funções_Públicas::var_Contador_Geral;
  // The split is at 100, not at the first game number: 38 and 99 go to the system texts, 100 and
  // 104 to the game texts. Zero and negative numbers count as system ones and find no text.
  const QString texto = número < 100 ? Mensagem_Sistema(número) : Mensagem_Jogo(número);
  // The shared counter stands at 26 once the 25 beeps are done, and they all come before the box
  // opens.
  for (var_Contador_Geral = 1; var_Contador_Geral <= 25; var_Contador_Geral += 1) desktop::Beep();
  // Number 5 reads "As senhas informadas não conferem!!!"; a number with no text still opens the
  // box, with the marks alone.
  desktop::MsgBox(texto + QStringLiteral("!!!"), desktop::vbExclamation, QStringLiteral("Atenção!!!"));
}
