#ifndef TESTS_SRC_UI_SCREENS_OWNLEVELFILES_H
#define TESTS_SRC_UI_SCREENS_OWNLEVELFILES_H

// An own level as the editor keeps it, written for a screen test before the
// game starts: the level "own0" in the saved data's sandbox folder and the
// enciphered list naming it beside it.

#include <DataDictionary/DataDictionary.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <lang/Array.h>

#include <filesystem>
#include <fstream>

namespace test
{

inline void SaveOwnLevel(const gw::LevelLayout& layout, const std::filesystem::path& sandbox)
{
    gw::LevelLayoutUtils::SavePlist(gw::SerializationUtils::AllocSandboxFilePath("own0.plist"), layout);
    Containers::DataDictionary list;
    list.AddValueString("name", "MYWIDGETRONS");
    Containers::DataDictionary* levels = new Containers::DataDictionary;
    levels->AddValueString("0", "own0");
    list.AddValueArray("levels", levels);
    lang::Array<unsigned char> cipher;
    list.Encipher(cipher);
    std::ofstream(sandbox / "0_Location.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(cipher.data()), cipher.size());
}

} // namespace test

#endif
