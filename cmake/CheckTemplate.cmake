# cmake -DFRESH=<template from the sources> -DCOMMITTED=po/zerval.pot -P CheckTemplate.cmake
# Fails when the committed template differs from the one the sources give,
# but for its creation date.
cmake_minimum_required(VERSION 3.25)
foreach(name FRESH COMMITTED)
    file(READ ${${name}} text)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\n]*\n" "" ${name}_text "${text}")
endforeach()
if(NOT FRESH_text STREQUAL COMMITTED_text)
    message(FATAL_ERROR "po/zerval.pot does not hold the texts of the sources: run "
                        "'cmake --build <build folder> --target update-po', then translate "
                        "what is new in po/*.po")
endif()
