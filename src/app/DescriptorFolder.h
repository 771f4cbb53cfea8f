#pragma once

#include <QString>

// The program's data folder, where the update check keeps its copy of the site's descriptor:
// MARVUTA_DATA_DIR when set, else the user's application-data folder + "Marvuta".
QString DescriptorFolder();
