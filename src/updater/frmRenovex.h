#pragma once
// Renovex's one window, never shown: its load is the whole run. It compares the quotation version
// of Dados.Mdb with the one on the maker's web site, fetches and unpacks a newer quotation archive
// into Ajuda and hands its Citação.Mdb over as Dados/Temp.Mdb for Quiribo's next start. Every way
// out returns from Form_Load; an error is recorded and ends the program.
#include <QString>
#include <QStringList>

#include "comum/descompacta_zip.h"

class frmRenovex {
 public:
  QString Name() const { return QStringLiteral("frmRenovex"); }
  QString Caption() const;
  void setCaption(const QString& caption);

  void Form_Load();

  // The names an archive may never write into Ajuda: the run's own working files and the
  // database layer's files beside Citação.Mdb.
  static QStringList Arquivos_Protegidos_Ajuda();
  // The most the archive's members may add up to: the cap every unpack of the programs keeps.
  static constexpr qint64 Limite_Descompactação = ::Limite_Descompactação;
};
