#pragma once
// The unzip routine that Quiribo, Cofrelo and Renovex share.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/desktop/own_file.h"
#include "platform/zip/zipkit.h"

// The files an archive may never write into the folder it is unpacked into: the main and the audit
// databases ("Dados.Mdb", "Manutenção.Mdb") and the files the database layer keeps beside each (its
// journals and its row-lock file), in any letter case.
QStringList Arquivos_Protegidos();

// The one cap of every unpack, zip or arj: what an archive may write in all (as it states it and as
// it is read), and how many entries it may hold.
inline constexpr qint64 Limite_Descompactação = 256LL * 1024 * 1024;
inline constexpr qint64 Limite_Membros = 12000;

// Unpacks from the archive `arquivo` every member matching `incluir` (a DOS wildcard; "*.*" takes
// them all) into the folder `destino`, replacing files of the same name; with `restaurarEstrutura`
// 0 every member lands in `destino` itself under its base name, otherwise its stored folders are
// rebuilt under `destino`. Paths may be written with "\" or "/".
//
// Raises no error and shows nothing: returns the outcome.
// The archive is read only as the program's own regular file at its name: anything else standing
// there (a link, another name of a file, a pipe) or a file that may not be read raises that name's
// error (see own_file.h) and nothing is done.
// A member named like one of `protegidos`, a link, or a name that would leave `destino` is never
// written; a damaged or missing archive writes nothing and leaves every existing file as it was.
// `limite` caps the total size of the members written (as the archive states them and as they are
// read) and `membros` the entries the archive may hold; an archive over either, or one whose members
// would not fit on the disk, writes nothing (zipkit::TooLarge). `entradas`, when given, receives
// how many entries the archive holds (0 when it could not be opened), so that the entry cap can be
// told apart from the size cap.
zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos = Arquivos_Protegidos(),
                               qint64 limite = Limite_Descompactação, qint64 membros = Limite_Membros,
                               qint64* entradas = nullptr);

// The folder `destino` is opened once and everything is written relative to it (a link standing at
// its name is refused: zipkit::WriteFailed). A caller that holds the folder open already passes it
// instead: every member then lands in that folder, whatever its name leads to meanwhile, and the
// caller makes sure the name still leads to it (zipkit::Folder::atItsName) before it goes on by the
// name; a folder that could not be opened is zipkit::WriteFailed.
zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const zipkit::Folder& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos = Arquivos_Protegidos(),
                               qint64 limite = Limite_Descompactação, qint64 membros = Limite_Membros,
                               qint64* entradas = nullptr);

// Unpacks the one member named `membro` (any letter case, stored in any folder) of the archive
// `arquivo` into the work folder `pasta`, a folder of the caller's own that nothing else uses, under
// the caps above (`limite` for its size). Gives the outcome and, on zipkit::Ok, the member's path in
// `pasta`; an archive holding the name more than once is refused as damaged. Nothing else of the
// archive is written anywhere.
// The member is written through the folder's descriptor, so into that folder alone; a work folder
// whose name no longer leads to it afterwards (renamed away and replaced by a link or another
// folder) is zipkit::WriteFailed, as is an invalid one.
// `outros`, when given, receives how many other files the archive holds (left in it).
zipkit::Status Descompacta_Membro(const QString& arquivo, const QString& membro, const ownfile::WorkFolder& pasta,
                                  QString& caminho, qint64 limite = Limite_Descompactação,
                                  qsizetype* outros = nullptr);
