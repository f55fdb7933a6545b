#pragma once
// The connection strings the three programs open their databases with. Every database lives in the
// program folder's Dados and takes the one password; a file name goes into the string as the
// parser reads it back whole, whatever characters the program folder's path holds.
#include <QString>

// The connection string that opens `arquivo` (a file name such as "Dados.Mdb") in Dados.
QString Conexão_Dados(const QString& arquivo);

// The form a new database is created with: the same, without the blank after the first ";".
QString Criação_Dados(const QString& arquivo);

// The same two for a database at any path.
QString Conexão_Arquivo(const QString& caminho);
QString Criação_Arquivo(const QString& caminho);
