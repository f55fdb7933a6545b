#pragma once
// Text a user typed, made safe to stand inside the program's SQL: it is searched for as typed and
// never changes the statement around it.
#include <QString>

// Inside a text literal ('…'): every apostrophe doubled.
QString Literal(const QString& texto);

// Inside a Like pattern ('…%'): as Literal, and a typed %, _ or [ stands for itself ([%], [_], [[]).
QString Literal_Like(const QString& texto);
