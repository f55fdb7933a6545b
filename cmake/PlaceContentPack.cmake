# Places the first-start content (Temp.Mdb and Temp.Zip, built into PACK) into the program folder's
# Dados folder (DADOS), for the second start of a new installation to take in.
#
#   cmake -DPACK=<built pack> -DDADOS=<program folder>/Dados -DRECORD=<file> -P PlaceContentPack.cmake
#
# The start-up run deletes both files once it has taken them in, so a rebuild must not bring them
# back into an installation: its questions, dynamics and quotation index are the user's by then
# (a question the user deleted would return, an index the updater refreshed would go back).
#  - A Dados folder holding any other file (a database, a backup, a lock file) belongs to an
#    installation that has started: nothing is placed or replaced there.
#  - Otherwise a missing pack file is placed; one that is there already is replaced only when it is
#    a pack this build placed earlier (its SHA-256 is in RECORD), so that a newer build's content
#    reaches a folder that was never started, while a pack put there by someone else stays.
cmake_minimum_required(VERSION 3.24)

foreach(var PACK DADOS RECORD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PlaceContentPack.cmake needs -D${var}=...")
  endif()
endforeach()

set(pack_files Temp.Mdb Temp.Zip)

file(GLOB present LIST_DIRECTORIES true RELATIVE "${DADOS}" "${DADOS}/*")
foreach(name IN LISTS present)
  string(TOLOWER "${name}" lower)
  if(NOT lower MATCHES "^(temp\\.mdb|temp\\.zip|\\.keep)$")
    message(STATUS "Dados holds ${name}: the installation has started, the first-start content is not placed")
    return()
  endif()
endforeach()

set(placed_before "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" placed_before)
endif()

set(placed_now "")
foreach(name IN LISTS pack_files)
  file(SHA256 "${PACK}/${name}" new_hash)
  # the file as it stands in Dados, whatever the letter case of its name (the import finds it so)
  set(existing "")
  string(TOLOWER "${name}" lower_name)
  foreach(candidate IN LISTS present)
    string(TOLOWER "${candidate}" lower_candidate)
    if(lower_candidate STREQUAL lower_name)
      set(existing "${candidate}")
    endif()
  endforeach()

  if(existing STREQUAL "")
    file(COPY_FILE "${PACK}/${name}" "${DADOS}/${name}")
    list(APPEND placed_now "${new_hash}")
    continue()
  endif()
  file(SHA256 "${DADOS}/${existing}" old_hash)
  if(old_hash STREQUAL new_hash)
    list(APPEND placed_now "${new_hash}")
  elseif(old_hash IN_LIST placed_before)
    file(REMOVE "${DADOS}/${existing}")
    file(COPY_FILE "${PACK}/${name}" "${DADOS}/${name}")
    list(APPEND placed_now "${new_hash}")
  else()
    message(STATUS "Dados/${existing} was not placed by this build: it is left as it is")
  endif()
endforeach()

list(JOIN placed_now "\n" record_text)
file(WRITE "${RECORD}" "${record_text}\n")
