#include "comum/conexão.h"

#include "platform/ado/connection.h"
#include "platform/desktop/app.h"

namespace {

const QString Provedor = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;");
const QString Senha = QStringLiteral(";Jet OLEDB:Database Password=pravo");

QString Na_Pasta_Dados(const QString& arquivo) { return App::Path() + QStringLiteral("\\Dados\\") + arquivo; }

// Quoted, so that a ";" or a quote in the program folder's path stays part of the path.
QString Origem(const QString& caminho) { return QStringLiteral("Data Source=") + ado::quoteConnectionValue(caminho); }

}  // namespace

QString Conexão_Arquivo(const QString& caminho) { return Provedor + u' ' + Origem(caminho) + Senha; }

QString Criação_Arquivo(const QString& caminho) { return Provedor + Origem(caminho) + Senha; }

QString Conexão_Dados(const QString& arquivo) { return Conexão_Arquivo(Na_Pasta_Dados(arquivo)); }

QString Criação_Dados(const QString& arquivo) { return Criação_Arquivo(Na_Pasta_Dados(arquivo)); }
