#include "engine/render/Shader.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// The two members are inverses: an id is the index of its name in `names`. The first name asked
// for gets 0, the next new one 1, and asking for the first again gives 0.
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyTable& Properties() {
    // Built on first call, so static initialisers in other source files can already ask for ids.
    static PropertyTable table;
    return table;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifndef FORCERUN_SOURCE_ASSETS_DIR
// When the build defines no folder, the last lookup is relative to the working directory.
#define FORCERUN_SOURCE_ASSETS_DIR "assets"
#endif

/// Shader files are looked up in the running world's assets first (designer shaders), then in
/// the game's own assets folders, so the engine's shaders are found also when a test or tool
/// reads its designer data from elsewhere.
std::optional<std::string> ReadShaderFile(const std::string& file) {
    if (World* world = World::Current()) {
        if (auto path = world->Resources().Resolve("shaders/" + file))
            return ReadFile(*path);
    }
    if (auto text = ReadFile(Application::DefaultAssetsRoot() / "shaders" / file))
        return text;
    return ReadFile(std::filesystem::path(FORCERUN_SOURCE_ASSETS_DIR) / "shaders" / file);
}

// Returns 0 on failure and then writes through `error`, which must therefore not be null.
GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is kept, so an empty log still reads as an empty string; c_str() below
    // stops at GL's terminator.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    *error = fmt::format("{} shader: {}", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyTable& table = Properties();
    const std::string key(name);
    if (auto it = table.ids.find(key); it != table.ids.end())
        return it->second;
    const int id = static_cast<int>(table.names.size());
    table.names.push_back(key);
    table.ids.emplace(key, id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    // Unknown and negative ids share this empty string, so a reference can be returned for them
    // too.
    static const std::string kNone;
    const PropertyTable& table = Properties();
    return id >= 0 && static_cast<std::size_t>(id) < table.names.size()
               ? table.names[static_cast<std::size_t>(id)]
               : kNone;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static std::unordered_map<std::string, std::shared_ptr<Shader>> cache;
    const std::string key(name);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const auto vertex = ReadShaderFile(key + ".vert");
    const auto fragment = ReadShaderFile(key + ".frag");
    // A failed read is not cached, so the next Find looks for the files again.
    if (!vertex || !fragment) {
        Log::Error("shader '{}': cannot read shaders/{}.vert and shaders/{}.frag", key, key, key);
        return nullptr;
    }
    auto shader = std::make_shared<Shader>(key, *vertex, *fragment);
    cache.emplace(key, shader);
    return shader;
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_Name(std::move(name)), m_Vertex(std::move(vertexSource)), m_Fragment(std::move(fragmentSource)) {
}

Shader::~Shader() {
    Release();
}

void Shader::Release() {
    m_Programs.ForEach([](std::uint32_t generation, Program& program) {
        if (program.id != 0)
            gl::ReleaseIn(generation, [id = program.id] { glDeleteProgram(id); });
    });
    m_Programs.Clear();
}

Shader::Program& Shader::CurrentProgram() {
    return m_Programs.Current([](std::uint32_t generation, Program& evicted) {
        gl::ReleaseIn(generation, [id = evicted.id] { glDeleteProgram(id); });
    });
}

std::string Shader::CompleteSource(GLenum stage, ShaderDialect dialect) const {
    // The version directive has to come before anything else in the source, so shader files must
    // not carry their own.
    std::string header =
        dialect == ShaderDialect::Es300
            ? "#version 300 es\nprecision highp float;\nprecision highp int;\n#define FORCERUN_GLES 1\n"
            : "#version 330 core\n";
    header += stage == GL_VERTEX_SHADER ? "#define VERTEX_STAGE 1\n" : "#define FRAGMENT_STAGE 1\n";
    // Restarts the numbering after the header, so compiler messages give line numbers of the
    // shader file itself.
    header += "#line 1\n";
    return header + (stage == GL_VERTEX_SHADER ? m_Vertex : m_Fragment);
}

bool Shader::Build(ShaderDialect dialect, std::string* error) {
    if (gl::Generation() == 0) {
        *error = "no GL context";
        return false;
    }
    Program& current = CurrentProgram();
    if (current.id != 0)
        return true;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, CompleteSource(GL_VERTEX_SHADER, dialect), error);
    if (vertex == 0)
        return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, CompleteSource(GL_FRAGMENT_SHADER, dialect), error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        *error = fmt::format("link: {}", log.c_str());
        glDeleteProgram(program);
        return false;
    }
    current.id = program;
    current.locations.clear();
    return true;
}

bool Shader::Use(ShaderDialect dialect) {
    if (gl::Generation() == 0)
        return false;
    if (CurrentProgram().id == 0) {
        if (m_Failed)
            return false;
        std::string error;
        if (!Build(dialect, &error)) {
            // Logged once: a broken shader would otherwise fill the log every frame.
            m_Failed = true;
            Log::Error("shader '{}' does not build: {}", m_Name, error);
            return false;
        }
    }
    glUseProgram(CurrentProgram().id);
    return true;
}

GLint Shader::Location(int propertyId) {
    if (gl::Generation() == 0)
        return -1;
    Program& program = CurrentProgram();
    if (auto it = program.locations.find(propertyId); it != program.locations.end())
        return it->second;
    const GLint location =
        program.id != 0 ? glGetUniformLocation(program.id, PropertyName(propertyId).c_str()) : -1;
    program.locations.emplace(propertyId, location);
    return location;
}

}  // namespace engine
