#pragma once
// What VB's App object told the program: its folder, its title, its version, and whether it was
// started with arguments.
#include <QString>

namespace App {

// The folder of the running executable, unless a test pointed it elsewhere.
QString Path();
void setPath(const QString& folder);  // "" returns to the executable's folder

QString Title();  // "Quiribo"
void setTitle(const QString& title);

int Major();
int Minor();
int Revision();
QString Version();  // "4.14.10"

// VB's Command$ <> "": the program was started with arguments.
bool StartedWithArguments();
void setStartedWithArguments(bool withArguments);

// Joins the program folder with a relative path written with either separator:
// App::File("Dados\\Dados.Mdb") is "<folder>/Dados/Dados.Mdb".
QString File(const QString& relative);

}  // namespace App
