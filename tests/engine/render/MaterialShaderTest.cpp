/*
 * Checks materials from three sides: the integer ids that key their properties, the values set in
 * code or parsed from JSON, and the shaders they draw with. The JSON test builds an Application so
 * that texture paths resolve against the test assets folder. The last test makes its own offscreen
 * contexts and compiles the engine shaders once per GL dialect.
 */
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine::test {
namespace {

TEST(PropertyIds, OneIdPerNameForTheWholeRun) {
    const int background = Shader::PropertyToID("_BackgroundColor");
    EXPECT_EQ(Shader::PropertyToID("_BackgroundColor"), background);
    EXPECT_NE(Shader::PropertyToID("_MainTexTiling"), background);
    EXPECT_EQ(Shader::PropertyName(background), "_BackgroundColor");
    // The built-in accessor has to share the id handed out for the name, or a colour set by name
    // could not be read back through it.
    EXPECT_EQ(Material::BackgroundColorId(), background);
}

TEST(MaterialProperties, SetAndReadByIdOrNameCopiesAreIndependent) {
    Material material(Shader::Find("Lit"));
    EXPECT_EQ(material.Color(), Vec4(1.0f)) << "white unless set";
    const int tiling = Shader::PropertyToID("_MainTexTiling");
    material.SetVector(tiling, Vec4(0, 15, 0, 0));
    // The byte colour is stored as fractions of 255, so red 255 reads back as 1.0.
    material.SetColor("_BackgroundColor", Rgba32{255, 0, 0, 255});
    material.SetFloat("_FogEnd", 80.0f);
    EXPECT_EQ(material.GetVector(tiling), Vec4(0, 15, 0, 0));
    EXPECT_EQ(material.GetColor(Material::BackgroundColorId()), Vec4(1, 0, 0, 1));
    EXPECT_EQ(material.GetFloat(Shader::PropertyToID("_FogEnd")), 80.0f);
    EXPECT_FALSE(material.HasProperty(Shader::PropertyToID("_Unset")));
    // A missing colour reads as zeros without an error; the white default above belongs to Color()
    // alone.
    EXPECT_EQ(material.GetColor("_Unset"), Vec4(0.0f));

    // Values are copied while the shader is shared: changing the copy's tiling leaves the source
    // alone, yet both return the same shader.
    Material copy(material);
    copy.SetVector(tiling, Vec4(1, 1, 0, 0));
    EXPECT_EQ(material.GetVector(tiling), Vec4(0, 15, 0, 0));
    EXPECT_EQ(copy.GetColor(Material::BackgroundColorId()), Vec4(1, 0, 0, 1));
    EXPECT_EQ(copy.GetShader(), material.GetShader());
}

class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings settings;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        m_App = std::make_unique<Application>(settings);
    }
    std::unique_ptr<Application> m_App;
};

TEST_F(MaterialFiles, JsonGivesShaderFlagsAndEveryKindOfProperty) {
    std::string error;
    const auto json = nlohmann::json::parse(R"({
        "shader": "Unlit", "transparent": true, "doubleSided": true,
        "colors": { "_Color": "#80402010" }, "vectors": { "_MainTexTiling": [0, 15] },
        "floats": { "_FogStart": 2.5 }, "textures": { "_MainTex": "textures/Green.png" } })");
    const auto m = Material::FromJson(json, "Glass.json", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->GetShader()->Name(), "Unlit");
    EXPECT_TRUE(m->IsTransparent());
    EXPECT_TRUE(m->IsDoubleSided());
    // The hex digits are in red, green, blue, alpha order: 80 40 20 10 gives 128, 64, 32, 16.
    // Going back to bytes avoids comparing fractions such as 128/255.
    EXPECT_EQ(Rgba32::FromVec4(m->Color()), (Rgba32{128, 64, 32, 16}));
    // A vector given as two numbers is filled up with zeros.
    EXPECT_EQ(m->GetVector(Material::MainTexTilingId()), Vec4(0, 15, 0, 0));
    EXPECT_EQ(m->GetFloat(Shader::PropertyToID("_FogStart")), 2.5f);
    ASSERT_TRUE(m->GetTexture(Material::MainTexId()));
    EXPECT_EQ(m->GetTexture(Material::MainTexId())->GetPixel(3, 3), (Rgba32{0, 200, 100, 255}));

    const std::pair<const char*, const char*> broken[] = {
        {R"({"shader": "Nope"})", "no shader named 'Nope'"},
        {R"({"colour": {}})", "unknown key"},
        {R"({"vectors": {"_V": [1]}})", "2 to 4 numbers"},
        {R"({"colors": {"_C": [300, 0, 0]}})", "out of range"},
        {R"({"textures": {"_MainTex": "textures/Missing.png"}})", "textures/Missing.png"},
    };
    for (const auto& [text, message] : broken) {
        // Cleared per case, so that a message left by the previous one cannot satisfy the searches
        // below.
        error.clear();
        EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(text), "Bad.json", &error)) << text;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(TextureFiles, NotAnImageIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Texture::FromEncoded("not a png", &error));
    EXPECT_NE(error.find("not an image"), std::string::npos);
}

// Every engine shader builds for desktop GL 3.3 and, with the other header, for GL ES 3.00.
TEST(Shaders, BuildForDesktopAndForGlEs) {
    const char* names[] = {"Lit", "Unlit", "Sprite", "Particle", "Screen", "ChromaticAberration"};
    const std::pair<OffscreenApi, ShaderDialect> targets[] = {
        {OffscreenApi::Desktop33, ShaderDialect::Desktop330}, {OffscreenApi::Es30, ShaderDialect::Es300}};
    for (const auto& [api, dialect] : targets) {
        std::string error;
        // Scoped to one pass of the loop: the context is destroyed before the one for the next API
        // is created, and after the shaders built in it.
        auto context = OffscreenContext::Create(api, &error);
        ASSERT_TRUE(context) << error;
        for (const char* name : names) {
            // A fresh object per dialect: the shared one keeps its desktop program.
            auto found = Shader::Find(name);
            ASSERT_TRUE(found) << name;
            // Both dialects compile the same two sources; just the dialect passed to Build
            // differs.
            Shader fresh(name, found->VertexSource(), found->FragmentSource());
            EXPECT_TRUE(fresh.Build(dialect, &error)) << name << ": " << error;
        }
    }
}

}  // namespace
}  // namespace engine::test
