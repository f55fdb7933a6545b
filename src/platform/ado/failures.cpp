/*
 * Finds a description by searching one constant table for its key, and throws it in a vb::Error
 * with the matching number. The fail helpers choose number and text and all end in fail, where the
 * throw stands. The predicates at the end go the other way: they take an error already raised and
 * tell its kind by number and exact description, because many different failures share errGeneral.
 * The wording in the table is therefore part of the logic: an error raised with altered or
 * extended words is no longer recognised by them.
 */
#include "platform/ado/failures.h"

#include <cstring>
#include <utility>

#include "platform/ado/constants.h"
#include "platform/ado/errors.h"

namespace ado::detail {

namespace {

// The layer's descriptions, as the provider of a Portuguese (Brazil) system words them.
constexpr std::pair<Text, const char*> kTexts[] = {
    {Text::NoCurrentRecord,
     "BOF ou EOF é verdadeiro, ou o registro atual foi excluído. A operação solicitada requer um registro atual."},
    {Text::ItemNotFound, "O item não pode ser encontrado na coleção correspondente ao nome ou ordinal solicitado."},
    {Text::ObjectClosed, "A operação não é permitida quando o objeto está fechado."},
    {Text::ObjectOpen, "A operação não é permitida quando o objeto está aberto."},
    {Text::NotCapable, "O objeto ou o provedor não é capaz de executar a operação solicitada."},
    {Text::InvalidArguments,
     "Os argumentos são do tipo errado, estão fora do intervalo aceitável ou estão em conflito uns com os outros."},
    {Text::DuplicateKey,
     "As alterações solicitadas na tabela não foram bem-sucedidas, pois criariam valores duplicados no índice, "
     "chave primária ou relacionamento. Altere os dados no campo ou campos que contêm dados duplicados, remova o "
     "índice ou redefina-o para permitir entradas duplicadas e tente novamente."},
    {Text::MultipleStep,
     "A operação OLE DB de várias etapas gerou erros. Verifique cada valor de status OLE DB, se disponível. "
     "Nenhum trabalho foi realizado."},
    {Text::RowLocked, "Não foi possível atualizar; bloqueado no momento por outro usuário."},
    {Text::DatabaseLocked, "Não foi possível atualizar; o banco de dados está bloqueado no momento por outro usuário."},
    {Text::RowLockedHere, "Não foi possível atualizar; bloqueado no momento por outra conexão deste mesmo programa."},
    {Text::DatabaseLockedHere,
     "Não foi possível atualizar; o banco de dados está bloqueado no momento por outra conexão deste mesmo programa."},
    {Text::LockFileUnusable, "Não foi possível bloquear o arquivo '%1': %2."},
    {Text::TableNotFound,
     "O mecanismo de banco de dados Microsoft Jet não pôde encontrar a tabela ou consulta de entrada '%1'.  "
     "Verifique se ela existe e se o nome está escrito corretamente."},
    {Text::SyntaxError, "Erro de sintaxe na instrução SQL. %1"},
    {Text::TypeMismatch, "Tipo de dados incompatível na expressão de critério."},
    {Text::ProviderNotFound, "O provedor não pode ser encontrado. Talvez ele não esteja instalado corretamente."},
    {Text::FileNotFound, "Não foi possível localizar o arquivo '%1'."},
    {Text::CloseInTransaction, "O objeto Connection não pode ser fechado explicitamente durante uma transação."},
    {Text::ReadOnly, "Não é possível atualizar.  O banco de dados ou objeto é somente leitura."},
    {Text::NestedTransactions, "Não há suporte para transações aninhadas."},
    {Text::NoTransaction, "Nenhuma transação está ativa."},
    {Text::TypeNotSupported, "O tipo %1 não é suportado em um campo."},
    {Text::UnrecognizedFormat, "Formato de banco de dados '%1' não reconhecido."},
    {Text::OpenedExclusively,
     "O mecanismo de banco de dados Microsoft Jet não pode abrir o arquivo '%1'.  Ele já está aberto "
     "exclusivamente por outro usuário, ou você precisa de permissão para ver seus dados."},
    {Text::OpenedByAnother, "O Banco de Dados já foi aberto por outro usuário ('%1')."},
    {Text::FileReplaced,
     "O arquivo '%1' foi substituído ou excluído depois de aberto por este programa; nada foi gravado. Feche o "
     "programa e abra-o novamente."},
    {Text::CannotOpen, "Não foi possível abrir '%1': %2"},
    {Text::ForeignSqliteFile,
     "Formato de banco de dados '%1' não reconhecido: o arquivo é um banco de dados SQLite feito por outro programa "
     "(tem tabelas, mas nenhum dos registros de campos deste programa); ele foi deixado como estava."},
    {Text::DatabaseExists, "O banco de dados já existe."},
    {Text::InvalidPath, "'%1' não é um caminho válido."},
    {Text::CannotCreate, "Não foi possível criar '%1': %2"},
    {Text::CannotMakeInMemory, "Não foi possível criar um banco de dados na memória: %1"},
    {Text::SqlHoldsNul, "A instrução SQL contém um caractere NUL (em '%1')."},
    {Text::SqlInvalidText, "A instrução SQL contém texto inválido."},
    {Text::InvalidStatement, "Instrução SQL inválida; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' esperado."},
    {Text::CharactersAfterEnd, "Caracteres encontrados após o final da instrução SQL."},
    {Text::ValueTooLong, "O valor é longo demais para o campo '%1'."},
    {Text::ZeroLengthString, "O campo '%1' não pode ser uma seqüência de caracteres de comprimento zero."},
    {Text::KeyNull, "O índice ou chave primária não pode conter um valor nulo."},
    {Text::FieldNull, "O campo '%1' não pode conter um valor nulo."},
    {Text::DiskFull, "Não há espaço suficiente no disco temporário."},
    {Text::NoValueForParameters, "Nenhum valor foi fornecido para um ou mais parâmetros necessários."},
    {Text::EngineSyntax, "%1 (em '%2')"},
    {Text::TableExists, "A tabela '%1' já existe."},
    {Text::TableWithoutColumns, "A tabela '%1' não tem campos."},
    {Text::ColumnExistsInTable, "O campo '%1' já existe na tabela '%2'."},
    {Text::ColumnExists, "O campo '%1' já existe."},
    {Text::AutoIncrementWithTable, "Um campo de numeração automática só pode ser criado junto com a sua tabela."},
    {Text::CannotDeleteIndexedField,
     "Não é possível excluir um campo que faz parte de um índice ou que é necessário ao sistema."},
    {Text::CannotDeleteOnlyField, "Não é possível excluir o único campo da tabela '%1'."},
    {Text::AutoIncrementBeforeAppend,
     "A numeração automática só pode ser definida antes de a tabela ser acrescentada."},
    {Text::AlterTextSizeOnly, "Alter Column muda somente o tamanho de um campo de texto."},
    {Text::ValuesTooLongForSize, "O campo '%1.%2' contém valores com mais de %3 caracteres."},
    {Text::IndexExists, "O índice '%1' já existe."},
    {Text::IndexWithoutFields, "O índice '%1' não tem campos."},
    {Text::OnlyPrimaryAndUnique, "Somente chaves primárias e exclusivas são suportadas."},
    {Text::PrimaryKeyExists, "A chave primária já existe."},
    {Text::TableInCatalog, "A tabela '%1' já está no catálogo."},
    {Text::StoredTableRename, "Uma tabela gravada não pode ser renomeada."},
    {Text::RecordsetNotUpdatable,
     "O Recordset atual não oferece suporte para atualização. Pode ser uma limitação do provedor ou do tipo de "
     "bloqueio selecionado."},
    {Text::BooleanNull, "O campo '%1' não pode ser nulo."},
    {Text::InvalidCharacter, "O texto para o campo '%1' contém um caractere inválido."},
    {Text::TextTooLong, "O texto é longo demais para o campo '%1' (%2 caracteres)."},
    {Text::NotANumber, "'%1' não é um número para o campo '%2'."},
    {Text::OutOfRange, "O valor está fora do intervalo do campo '%1'."},
    {Text::NotAYesNo, "'%1' não é um valor sim/não para o campo '%2'."},
    {Text::NotADate, "'%1' não é uma data para o campo '%2'."},
    {Text::AutoNumbered, "O campo '%1' é numerado pelo banco de dados e não pode ser atualizado."},
    {Text::RecordDeleted, "O registro foi excluído."},
    {Text::InvalidSqlStatement, "Instrução SQL inválida '%1'."},
    {Text::NoIndexInterface, "O provedor atual não oferece suporte à interface necessária para a funcionalidade Index."},
    {Text::UnterminatedText, "Texto sem fim em '%1'."},
    {Text::UnterminatedName, "Nome sem fim em '%1'."},
    {Text::DateSyntax, "Erro de sintaxe na data na expressão de consulta '%1'."},
    {Text::UnknownAlterType, "Tipo '%1' desconhecido em ALTER TABLE."},
    {Text::FieldDefinitionSyntax, "Erro de sintaxe na definição de campo."},
    {Text::AlterTableSyntax, "Erro de sintaxe na instrução ALTER TABLE."},
    {Text::EngineFailure, "Falha do mecanismo de banco de dados: %1"},
    {Text::CompactFileMissing, "%1: o arquivo não existe"},
    {Text::CompactDamaged, "%1: o banco de dados está danificado: %2"},
    {Text::CompactDamagedSource, "%1: o banco de dados está danificado"},
    {Text::CompactCannotRemove, "%1: não pode ser removido"},
    {Text::CompactNotExclusive, "%1: não está em uso exclusivo"},
    {Text::CompactFailure, "%1: %2"},
    {Text::DbfDamaged, "A tabela dBase '%1' está danificada: %2."},
    {Text::DbfCannotRead, "O arquivo dBase '%1' não pode ser lido: %2."},
    {Text::DbfTooLarge, "O arquivo dBase '%1' tem mais de %2 bytes, o máximo que uma tabela pode ter."},
    {Text::NotDbf, "O arquivo '%1' não é uma tabela dBase III ou IV (byte de versão 0x%2)."},
    {Text::DbfMemoPastEnd, "o bloco de memorando %1 fica além do fim do arquivo"},
    {Text::DbfMemoRunsPastEnd, "o bloco de memorando %1 passa do fim do arquivo"},
    {Text::DbfMemoHeaderShort, "o cabeçalho do arquivo de memorandos está incompleto"},
    {Text::DbfBadValue, "o registro %1 contém '%2' no campo %3 do tipo %4"},
    {Text::DbfMemoMissing, "falta o seu arquivo de memorandos (.dbt)"},
    {Text::DbfHeaderShort, "o seu cabeçalho está incompleto"},
    {Text::DbfFieldListShort, "a sua lista de campos está incompleta"},
    {Text::DbfHeaderLength, "o comprimento do seu cabeçalho está errado"},
    {Text::DbfBadField, "o campo %1 da sua lista de campos não é um campo válido"},
    {Text::DbfNoFields, "ela não tem campos"},
    {Text::DbfFieldsTooWide, "os seus campos não cabem no comprimento do registro"},
    {Text::DbfRecordsShort, "os seus registros estão incompletos"},
    {Text::DbfClaimsRecords, "ela declara %1 registros, mas o arquivo contém apenas %2"},
    {Text::LockFileNotOwn,
     "O arquivo de bloqueio '%1' não é um arquivo comum: é uma ligação, uma pasta ou outro nome de um arquivo. "
     "Remova-o e tente novamente."},
};

// Built from the table at the first call and kept until the program ends, so the reference stays
// good and later calls cost no search. failLocked throws this same string and retryMayCure
// compares with it, which keeps the two in step.
const QString& rowLocked() {
  static const QString t = text(Text::RowLocked);
  return t;
}

// Kept like rowLocked, for the same pairing between failDatabaseLocked and retryMayCure. The text
// for a lock held by this program is another entry and does not match this one.
const QString& databaseLocked() {
  static const QString t = text(Text::DatabaseLocked);
  return t;
}

}  // namespace

// The table's words are UTF-8 with accents, hence fromUtf8. Placeholders such as %1 come back
// unfilled, and the caller puts the values in with arg.
QString text(Text which) {
  // A search from the top, so the entries may stand in any order; if a key stood twice, the first
  // entry would win.
  for (const auto& [key, words] : kTexts)
    if (key == which) return QString::fromUtf8(words);
  // Reached when a key has no entry in kTexts. The error would then carry its number and no words,
  // and the compiler does not point this out, so a new enumerator needs its entry in the table as
  // well.
  return QString();
}

// It does not return, and callers lean on that: failDatabaseLocked writes no else after its first
// call.
void fail(int number, const QString& description) { throw vb::Error(number, description); }

void failNoCurrentRecord() { fail(adErrNoCurrentRecord, text(Text::NoCurrentRecord)); }

// The name is added after the complete sentence: for Total the text ends "ordinal solicitado.
// ('Total')". An empty name leaves the sentence alone, without an empty pair of quotes.
void failItemNotFound(const QString& name) {
  QString d = text(Text::ItemNotFound);
  if (!name.isEmpty()) d += QStringLiteral(" ('%1')").arg(name);
  fail(adErrItemNotFound, d);
}

void failClosed() { fail(adErrObjectClosed, text(Text::ObjectClosed)); }

void failOpen() { fail(adErrObjectOpen, text(Text::ObjectOpen)); }

// A given text replaces the standard description whole, unlike failItemNotFound and
// failMultipleStep, which add theirs after it.
void failNotSupported(const QString& what) {
  fail(adErrFeatureNotAvailable, what.isEmpty() ? text(Text::NotCapable) : what);
}

void failInvalidArgument() { fail(adErrInvalidArgument, text(Text::InvalidArguments)); }

// Shares its number with failMultipleStep, so the description alone tells a duplicate key from the
// other failures under errMultipleStep. Its opening words must stay equal to kDuplicateKeyPrefix
// in errors.h, which is a separate literal: a change to one needs the same change to the other.
void failDuplicateKey() { fail(errMultipleStep, text(Text::DuplicateKey)); }

// The detail follows the general sentence after one blank, so it should be a finished sentence
// with its own values already filled in.
void failMultipleStep(const QString& detail) {
  QString d = text(Text::MultipleStep);
  if (!detail.isEmpty()) d += QLatin1Char(' ') + detail;
  fail(errMultipleStep, d);
}

// Uses the kept string rather than a new wording, since retryMayCure knows a locked row by exactly
// this text.
void failLocked() { fail(errGeneral, rowLocked()); }

// The number is not errGeneral, so retryMayCure answers false: a caller that waits for its own
// program's lock would wait for itself.
void failRowLockedHere() { fail(errLockedByThisProgram, text(Text::RowLockedHere)); }

// systemError must be an errno value, as strerror expects. Both values go into one arg call, which
// fills %1 and %2 in a single pass; with two chained calls, a lock file whose name contains "%2"
// would have the reason written into its name. fromLocal8Bit is used because strerror answers in
// the locale's encoding.
void failLockFileUnusable(const QString& lockFile, int systemError) {
  fail(errCannotLockFile,
       text(Text::LockFileUnusable).arg(lockFile, QString::fromLocal8Bit(std::strerror(systemError))));
}

// The flag decides more than the words. True gives 3218, which retryMayCure and writeRefused both
// answer with false; false gives errGeneral with the kept text, which both answer with true.
void failDatabaseLocked(bool byThisProgram) {
  if (byThisProgram) fail(errLockedByThisProgram, text(Text::DatabaseLockedHere));
  fail(errGeneral, databaseLocked());
}

// Takes any finished description. When it is exactly the table's ReadOnly or DiskFull text,
// writeRefused recognises the error, because the predicates look at number and words and not at
// which helper raised it.
void failGeneral(const QString& description) { fail(errGeneral, description); }

void failTableNotFound(const QString& table) { fail(errTableNotFound, text(Text::TableNotFound).arg(table)); }

// The detail is usually another text of the table with its value already filled in. For the
// unfinished name in SELECT [a the whole reads "Erro de sintaxe na instrução SQL. Nome sem fim em
// 'SELECT [a'." A percent sign in the SQL stays as typed, since the detail is the argument here
// and not the pattern.
void failSyntax(const QString& detail) { fail(errSyntax, text(Text::SyntaxError).arg(detail)); }

void failTypeMismatch() { fail(errTypeMismatch, text(Text::TypeMismatch)); }

}  // namespace ado::detail

namespace ado {

// Number and text must both match: the number alone also covers failures that waiting does not
// cure, such as a read-only database. The comparison is exact, so a lock error with a file name or
// other detail added would not be retried.
bool retryMayCure(const vb::Error& error) {
  return error.number == errGeneral &&
         (error.description == detail::rowLocked() || error.description == detail::databaseLocked());
}

// Takes in each error retryMayCure accepts and adds two that last, the read-only database and the
// full disk. A caller that wants to know whether to wait has to ask retryMayCure, as a true here
// does not tell the two kinds apart.
bool writeRefused(const vb::Error& error) {
  return retryMayCure(error) ||
         (error.number == errGeneral && (error.description == detail::text(detail::Text::ReadOnly) ||
                                         error.description == detail::text(detail::Text::DiskFull)));
}

// The narrowest of the three: an error accepted here is also accepted by writeRefused, but not by
// retryMayCure, whose texts are the two lock descriptions.
bool refusedByRights(const vb::Error& error) {
  return error.number == errGeneral && error.description == detail::text(detail::Text::ReadOnly);
}

}  // namespace ado
