#pragma once
// The rights of the logged-in user on a guarded window, and the password confirmation.

// Loads the four rights of var_Usuário_Atual on the window named in var_Rotina_Atual into
// var_Permite_Inclusão, var_Permite_Alteração, var_Permite_Exclusão and var_Permite_Consulta. The
// pair's row of tblPermissão is created with the default rights when missing; "Supervisor" and
// "Rezozadu Vodiri" get all four back on every window but frmUsuário. Leaves tblPermissão open as
// the secondary table, on the pair's row.
void Verifica_Permissão_De_Acesso();

// Makes the logged-in user type the password again (frmAutentica_Senha, modal); the outcome is in
// var_Senha_Autenticada. Whatever the outcome, var_Tabela_Principal (and var_Instrução_SQL) are the
// caller's again afterwards, the table on the row it stood on.
void Autentica_Senha();
