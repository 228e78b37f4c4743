#pragma once
// Shader programs. Sources live in "shaders/<Name>.vert" and "shaders/<Name>.frag" without a
// #version line: the header is put in front when compiling, "#version 330 core" on desktop GL
// and "#version 300 es" with precisions on GL ES, so one source serves both.
//
// Vertex inputs have fixed locations shared by every mesh and shader (see ShaderAttribute).
// Uniforms are addressed by property id, an int for a property name ("_Color") that stays the
// same for the whole run.

#include "engine/render/Gl.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// Vertex input locations: per vertex, then per instance (the model matrix takes four).
enum ShaderAttribute : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribUv = 2,
    kAttribColor = 3,
    kAttribInstanceModel = 4,  // 4, 5, 6, 7
    kAttribInstanceTint = 8,
};

enum class ShaderDialect { Desktop330, Es300 };
/// The dialect of the context the renderer draws with.
inline constexpr ShaderDialect kContextDialect = gl::kIsEs ? ShaderDialect::Es300 : ShaderDialect::Desktop330;

class Shader {
public:
    /// The id of a property name; the same name always gives the same id.
    static int PropertyToID(std::string_view name);
    /// The name an id was made for ("" for an unknown id).
    static const std::string& PropertyName(int id);

    /// A built-in or designer shader by name ("Lit", "Unlit", "Sprite", "Particle", "Screen",
    /// "ChromaticAberration"), read once and shared. nullptr (and an error logged) when its
    /// files are missing.
    static std::shared_ptr<Shader> Find(std::string_view name);

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return m_Name; }
    /// The sources as written, without the header.
    const std::string& VertexSource() const { return m_Vertex; }
    const std::string& FragmentSource() const { return m_Fragment; }

    /// The full source as compiled for a dialect (header + body).
    std::string CompleteSource(GLenum stage, ShaderDialect dialect) const;

    /// Compiles and links in the current context if needed, and makes the program current. False
    /// (with the compiler's log in the error log, once) when it does not build.
    bool Use(ShaderDialect dialect = kContextDialect);
    /// Location of a uniform by property id in the program last made by Use; -1 when absent.
    GLint Location(int propertyId);
    /// Builds the program without using it; the compiler's log goes to `error` on failure.
    bool Build(ShaderDialect dialect, std::string* error);

private:
    void Release();

    std::string m_Name;
    std::string m_Vertex;
    std::string m_Fragment;
    struct Program {
        GLuint id = 0;
        std::unordered_map<int, GLint> locations;
    };
    /// The current context's program (id 0 until built there).
    Program& CurrentProgram();
    // Built in each context that draws with it (the browser's scene and UI both use "UI").
    gl::PerContext<Program> m_Programs;
    bool m_Failed = false;
};

}  // namespace engine
