#pragma once
// The background picture of the main window: a picture drawn at random from the current user's
// picture folder (tblUsuário.Biblioteca_Imagens_Local, else Biblioteca_Imagens_Rede, else the
// program's Ícones), also written as the desktop wallpaper's picture when the user asked for it
// (Muda_Fundo_de_Tela). Before any login the supervisor's settings are used.
//
// When neither of the user's folders exists and the main window has been activated, Ícones is
// stored as the user's folder (the local one when the program's folder is on this computer, the
// network one when it is on a network share) and message 29 tells the user. Files count as
// pictures by their last three letters: GIF, JPG or BMP, in any letter case. A folder with no
// picture, or missing, leaves the background as it was.
//
// It leaves var_Tabela_Principal released and filImagens on the chosen folder.
void Muda_Fundo_Tela();
