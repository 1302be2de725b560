// The message catalogues of a run: the .qm files of translations/ in the data folder, loaded
// for the run's language and asked by tr() (Qt classes) and Tr() (code without Qt) alike.
#pragma once

#include <string>

#include "Language.h"

class QCoreApplication;

// The folder that holds the .qm files: translations/ in the home, program or installed data
// folder, the first that has one; empty when none is found.
std::string CatalogueDirectory();

// Loads every `*_en.qm` of `directory` when `language` is English (Chinese needs none: it is the
// source language), makes Tr() translate through them and records the run's language. False,
// with the run left in Chinese, when English is asked for and no catalogue could be loaded.
bool InstallCatalogue(TextLanguage language, const std::string& directory);

// Also lets `app`'s tr() use the loaded catalogues (the window program).
void InstallCatalogueInto(QCoreApplication& app);

// Unloads the catalogues: Tr() and tr() give the Chinese source texts again.
void RemoveCatalogue();
