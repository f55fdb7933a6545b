/*
 * Turns run-time error numbers into Portuguese sentences and, for errors about files, adds the
 * path of the file concerned. A number is looked up in a constant table; the caller then hands
 * that text, or its own wording, to Texto_com_Arquivo together with the error's description. That
 * function filters by number first and only then has Arquivo_do_Erro cut the path out of the
 * description, a step that asks the disk whether a folder exists. No state is kept between calls,
 * so the functions may be called in any order, but the path found depends on the folders present
 * at that moment.
 */
#include "comum/textos_de_erro.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One row of the table: an error number and its sentence. It holds plain constants rather than a
// QString, so the table needs no string construction when the program starts; a QString is made
// only for the row that is asked for.
struct Texto_Fixo {
  std::int32_t número;
  // Zero-terminated UTF-16 from a u"" literal, which lives as long as the program. The lookup
  // passes no length, so the terminator is what ends the text, and a null pointer here would not
  // stand for "no text".
  const char16_t* texto;
};

// Rows are in ascending number order, which helps a reader but is not needed by the lookup. Each
// number must appear once, since a second row for it would never be reached. Texts may repeat: 7
// and 31001 share one, as do 3158 and 3186, so a text cannot be traced back to its number. No text
// ends with a full stop, because callers add their own ending: Texto_com_Arquivo puts ": " and a
// path after it, and the log's error records put a full stop after the text they are given.
const Texto_Fixo Tabela_de_Erros[] = {
    {3, u"Comando RETURN não possui comando GOSUB correspondente"},
    {5, u"Chamou-se o procedimento de forma inválida"},
    {6, u"Overflow do sistema"},
    {7, u"Falta de memória no equipamento"},
    {9, u"Índice informado ultrapassou o limite da faixa"},
    {10, u"Esta matriz é fixa ou encontra-se temporariamente bloqueada"},
    {11, u"Tentou-se dividir algum valor por zero"},
    {13, u"O tipo da variável é incorreto"},
    {14, u"Falta de espaço na string"},
    {16, u"A expressão é muito complexa para ser avaliada"},
    {17, u"Não foi possível realizar a operação requerida"},
    {18, u"processamento interrompido pelo usuário"},
    {20, u"Comando RESUME não possui comando ERROR correspondente"},
    {28, u"Falta de espaço para STACK"},
    {35, u"Função, procedimento ou propriedade não definida"},
    {47, u"Excesso de chamadas para aplicações DLL´s clientes"},
    {48, u"Erro ao tentar carregar DLL"},
    {49, u"Erro na convenção para chamar DLL"},
    {51, u"Erro interno do sistema"},
    {52, u"O nome de arquivo ou seu número é inválido"},
    {53, u"O arquivo informado não existe no local informado"},
    {54, u"O modo do arquivo está incorreto"},
    {55, u"O arquivo informado já está aberto"},
    {57, u"Erro de entrada e saída"},
    {58, u"O arquivo informado já existe na pasta indicada"},
    {59, u"O tamanho do arquivo está sendo informado de forma incorreta"},
    {61, u"O disco está cheio"},
    {62, u"O final do arquivo possui uma entrada de pasta inválida"},
    {63, u"O número de registros está incorreto"},
    {67, u"Há um excesso de arquivos na pasta"},
    {68, u"Dispositivo inexistente ou não disponível no momento"},
    {70, u"A permissão foi negada"},
    {71, u"O disco não está pronto para utilização"},
    {74, u"Não é possível renomear um drive diferente"},
    {75, u"Erro ao tentar acessar ao arquivo ou seu caminho"},
    {76, u"O caminho informado não existe"},
    {91, u"O objeto ou variável não foi inicializada"},
    {92, u"Tentativa de utilizar laço FOR NEXT não inicializado"},
    {93, u"A origem da string é inválida"},
    {94, u"Uso inválido de conteúdo nulo"},
    {97, u"Instância de classe não definida ao tentar chamar um procedimento"},
    {98, u"A propriedade ou método chamado não possui uma referência a um objeto privado, ou então retornou um valor inválido"},
    {298, u"Não foi possível carregar a DLL do sistema"},
    {320, u"O nome do arquivo ou seu dispositivo possui caracteres inválidos"},
    {321, u"O formato do arquivo é inválido"},
    {322, u"Não foi possível criar arquivo temporário"},
    {325, u"O formato do arquivo de recursos é inválido"},
    {327, u"Não foi possível encontrar o valor dos dados informados"},
    {328, u"Parâmetro informado é inválido, devido à impossibilidade em criar matriz"},
    {335, u"Não foi possível acessar o registro do Windows"},
    {336, u"O componente a ser utilizado não está registrado no Windows"},
    {337, u"O componente a ser utilizado não existe"},
    {338, u"O componente não está funcionando corretamente"},
    {360, u"O objeto já está carregado"},
    {361, u"Não foi possível carregar ou descarregar o objeto"},
    {363, u"O controle especificado não existe"},
    {364, u"O objeto já havia sido descarregado anteriormente"},
    {365, u"Não foi possível descarregar o objeto neste contexto"},
    {368, u"O arquivo especificado é muito antigo. É necessário instalar uma versão mais nova do mesmo"},
    {371, u"Não é possível utilizar o objeto especificado com o Método SHOW"},
    {380, u"O valor da propriedade é inválida"},
    {381, u"O valor do índice na propriedade da matriz é inválida"},
    {382, u"Esta propriedade não pode ser modificada enquanto o aplicativo está sendo executado"},
    {383, u"Não é possível mudar o valor de uma propriedade apenas leitura"},
    {385, u"É necessário uma propriedade que manipule matriz"},
    {387, u"A propriedade não aceita este valor"},
    {393, u"A propriedade GET não pode ser definida durante a execução do aplicativo"},
    {394, u"A propriedade GET não pode ser executada em propriedades que possuem apenas o atributo de gravação"},
    {400, u"O formulário já está sendo mostrado na tela e não é possível mostrá-lo através da forma MODAL"},
    {402, u"O código necessita ser fechado primeiramente antes que o formulário seja mostrado através da forma MODAL"},
    {419, u"A permissão para utilizar o objeto foi negada"},
    {422, u"A propriedade não existe"},
    {423, u"A propriedade ou método não existe"},
    {424, u"É necessário que um objeto seja definido"},
    {425, u"O objeto foi utilizado de forma incorreta"},
    {429, u"O componente não conseguiu criar o objeto em questão ou não conseguiu retornar uma referência deste objeto. Instale e registre a DLL ou OCX que está ausente"},
    {432, u"Não foi encontrado o nome do arquivo ou da classe durante operação de automação"},
    {438, u"O objeto não suporta esta propriedade ou método"},
    {440, u"Erro durante processo de automação"},
    {442, u"A conexão para a biblioteca de objetos para acesso remoto foi perdida"},
    {443, u"O objeto de automação não possui um valor default"},
    {445, u"O objeto não suporta este tipo de ação"},
    {446, u"O objeto não suporta a o recebimento de argumentos"},
    {447, u"O objeto não suporta uma definição local"},
    {448, u"O argumento recebido não existe"},
    {449, u"O argumento não é opcional ou a associação da propriedade é inválida"},
    {450, u"A quantidade de argumentos passados é incorreta ou a associação da propriedade é inválida"},
    {451, u"O objeto não é uma coleção"},
    {452, u"O número ordinal informado é inválido"},
    {453, u"A especificação informada não existe"},
    {454, u"O recurso de código informado não existe"},
    {455, u"Não foi possível bloquear o recurso de código"},
    {457, u"Esta chave já está associada com um elemento da coleção"},
    {459, u"Não é possível informar eventos para este componente"},
    {460, u"O formato da Área de Transferência é inválida"},
    {461, u"O método ou informação não existe"},
    {462, u"O servidor remoto não existe ou está indisponível no momento"},
    {463, u"A classe informada não está registrada na máquina local"},
    {480, u"Não foi possível criar a imagem através da opção AUTOREDRAW"},
    {481, u"A imagem informada é inválida"},
    {482, u"Ocorreu um erro durante processo de impressão"},
    {483, u"O driver da impressora não suporta a propriedade especificada"},
    {484, u"Não foi possível obter as informações da impressora instalada no micro. Verifique se a impressora está instalada corretamente"},
    {485, u"O tipo da imagem é inválido"},
    {486, u"Não foi possível imprimir a imagem do fornulário para este tipo de impressora"},
    {520, u"A Área de Transferência não está vazia"},
    {521, u"Não foi possível abrir a Área de Transferência"},
    {735, u"Não foi possível salvar o arquivo na pasta temporária"},
    {744, u"O texto pesquisado não existe"},
    {746, u"Há muitas substituições longas"},
    {3005, u"O nome do banco de dados não é um nome válido"},
    {3006, u"O banco de dados está bloqueado de forma exclusiva"},
    {3008, u"A tabela está bloqueada de forma exclusiva"},
    {3009, u"Não foi possível bloquear a tabela pois a mesma está sendo utilizada por outro usuário"},
    {3010, u"Já existe uma tabela com este nome"},
    {3015, u"O índice informado não pertence a esta tabela"},
    {3019, u"É necessário que haja um índice ativo para que esta operação possa ser realizada"},
    {3020, u"Propriedade UPDATE ou CANCELUPDATE não foi precedida pelas propriedades ADDNEW ou EDIT"},
    {3021, u"Não há nenhum registro corrente"},
    {3022, u"Esta informação já está cadastrada no Banco de Dados"},
    {3023, u"Propriedade ADDNEW ou EDIT já foi utilizada"},
    {3027, u"Não foi possível atualizar, porque o Banco de Dados ou objeto não pode ser alterado"},
    {3034, u"Comando COMMIT ou ROLLBACK não possui comando BEGINTRANS correspondente"},
    {3036, u"O Banco de Dados já atingiu o tamanho máximo permitido"},
    {3037, u"Não foi possível abrir mais tabelas ou consultas"},
    {3040, u"Erro de I/O durante processo de leitura"},
    {3044, u"O caminho não é um caminho válido"},
    {3046, u"Não foi possível salvar, pois está atualmente bloqueado por outro usuário"},
    {3052, u"Foi excedida a quantidade máxima de bloqueios de registros por arquivo. Aumente o valor da propriedade MaxLocksPerFile conforme a necessidade"},
    {3107, u"As informações não puderam ser incluídas no Banco de Dados porque o usuário não possui permissão para incluir dados"},
    {3108, u"As informações não puderam ser alteradas no Banco de Dados porque o usuário não possui permissão para alterar dados"},
    {3109, u"As imformações não puderam ser eliminadas do Banco de Dados porque o usuário não possui permissão para eliminar dados"},
    {3110, u"Não foi possível ler as definições de permissão dos usuários pois não há nenhuma definição de permissão de usuário para a tabela ou para a consulta"},
    {3111, u"Não foi possível criar pois não há nenhuma permissão para criação para a tabela ou consulta"},
    {3112, u"As informações não puderam ser lidas pois não há nenhuma permissão de leitura"},
    {3158, u"Não foi possível salvar a informação pois o registro está atualmente bloqueado por outro usuário"},
    {3167, u"Esta informação já foi eliminada recentemente por outro usuário"},
    {3186, u"Não foi possível salvar a informação pois o registro está atualmente bloqueado por outro usuário"},
    {3187, u"Não foi possível ler a informação pois o registro está atualmente bloqueado por outro usuário"},
    {3188, u"Não foi possível atualizar a informação pois o registro está atualmente bloqueado por outro usuário"},
    {3189, u"A tabela está bloqueada de forma exclusiva por outro usuário"},
    {3197, u"Esta informação foi alterada recentemente por outro usuário. Tente alterá-la novamente"},
    {3260, u"A informação solicitada está sendo utilizada por outro usuário. Tente novamente daqui a pouco"},
    {3261, u"A tabela está bloqueada de forma exclusiva por outro usuário"},
    {3265, u"Campo informado não existe na tabela"},
    {3356, u"O Banco de Dados já foi aberto por outro usuário"},
    {3367, u"Objeto a ser criado já existe"},
    {3421, u"Um dos campos que você digitou ULTRAPASSOU o limite suportado"},
    {31001, u"Falta de memória no equipamento"},
    {31004, u"Nenhum objeto foi especificado"},
    {31018, u"A classe não foi especificada"},
    {31027, u"Não foi possível ativar o objeto"},
    {31032, u"Não foi possível criar uma cópia do objeto"},
    {31036, u"Ocorreu um erro durante processo de gravação do arquivo"},
    {31037, u"Ocorreu um erro durante processo de leitura do arquivo"},
};

}  // namespace

// Walks the table from the top and stops at the first row with the number. For 70 it passes the
// rows from 3 to 68 and gives "A permissão foi negada".
QString Texto_Fixo_de_Erro(std::int32_t número) {
  // A plain linear search: the table is short and an error message is built rarely. The reference
  // avoids copying each row, and fromUtf16 copies the characters, so the result does not depend on
  // the table.
  for (const Texto_Fixo& linha : Tabela_de_Erros)
    if (linha.número == número) return QString::fromUtf16(linha.texto);
  // Reached by 0, negative numbers and any number without a row, such as 4. The null result lets a
  // caller tell "no fixed text" and choose another wording.
  return QString();
}

// Tries each ": " in the description as the end of the path and takes the first one whose left
// side lies in an existing folder. For "/dados/Dados.Mdb: Permission denied" the separator is at
// index 16, so the candidate is the 16 characters "/dados/Dados.Mdb", accepted if /dados is a
// folder.
QString Arquivo_do_Erro(const QString& descrição) {
  // Only an absolute path counts as a file name here, so ordinary error sentences that happen to
  // contain ": " are turned away before the disk is touched. It also means a separator can never
  // be found at index 0, so the loop's test for a positive index ends it only when indexOf gives
  // -1.
  if (!descrição.startsWith(u'/')) return QString();
  // The path may hold ": " itself: it is the shortest beginning whose folder is there.
  for (qsizetype fim = descrição.indexOf(QStringLiteral(": ")); fim > 0;
       fim = descrição.indexOf(QStringLiteral(": "), fim + 1)) {
    // Everything before the colon, without the separator. A colon with no space after it does not
    // end a candidate, so "/dados/10:30.log: motivo" gives "/dados/10:30.log".
    const QString caminho = descrição.left(fim);
    // The test is on the parent folder and not on the file, because the file itself may be what is
    // missing, as with error 53. When the parent is missing too, the candidate is rejected, so an
    // error 76 about a file in an absent folder can end up without a path.
    if (QFileInfo(QFileInfo(caminho).absolutePath()).isDir()) return caminho;
  }
  // No ": " at all, or no candidate in an existing folder. Empty tells Texto_com_Arquivo to leave
  // the text as it is.
  return QString();
}

// Takes the text from the caller instead of looking it up, so a program that words a number its
// own way still gets the path added.
QString Texto_com_Arquivo(std::int32_t número, const QString& texto, const QString& descrição) {
  switch (número) {
    // The numbers treated as file errors. Each has a row in the table, and the numbers the log
    // raises for a failed open or write (57, 61, 70, 75, 76) are among them. A number added here
    // gains a path whenever its description starts with one.
    case 53: case 55: case 57: case 58: case 61: case 70: case 75: case 76: case 321: break;
    // Other numbers keep their text even if the description starts with a path; 52 and 3044, for
    // example, are returned unchanged.
    default: return texto;
  }
  const QString arquivo = Arquivo_do_Erro(descrição);
  // Only the path is added; the system's reason after it is dropped. With 70, "A permissão foi
  // negada" and "/dados/Dados.Mdb: Permission denied", the result is "A permissão foi negada:
  // /dados/Dados.Mdb". The separators are converted last, for display, since the search above
  // depends on "/".
  return arquivo.isEmpty() ? texto : texto + QStringLiteral(": ") + QDir::toNativeSeparators(arquivo);
}
