#pragma once
// A menu slider with a text entry field beside it, bound to a getter and a setter of a number
// of type T. The label reads "<title>: <value>"; the field shows the value too and takes a typed
// one (kept within the slider's range) when its edit ends.

#include "debug_menu/DebugBinding.h"
#include "debug_menu/IDebugValueUpdatable.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/text/Text.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

namespace forcerun {

template <class T>
class DebugSliderBase : public engine::Component, public IDebugValueUpdatable {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    engine::Slider* Slider() const { return m_Slider.Get(); }
    engine::InputField* InputField() const { return m_InputField.Get(); }
    engine::Text* Label() const { return m_Text.Get(); }
    const std::string& Title() const { return m_Title; }

    /// Stores title, getter and setter and listens to the slider and the entry field. The
    /// derived kinds then set the range and show the game's value (a forced update).
    virtual void Init(const std::string& title, Getter getter, Setter setter, T min, T max) {
        m_Title = title;
        m_Getter = std::move(getter);
        m_Setter = std::move(setter);
        if (m_Slider.Get() == nullptr) {
            engine::Log::Error("{} '{}' has no m_Slider: set it in its template", KindName(), GetSceneObject().Path());
            return;
        }
        if (!m_Listening) {
            m_Slider->OnValueChanged().Add(this, &DebugSliderBase::OnSliderValueChanged);
            if (engine::InputField* field = m_InputField.Get())
                field->OnEndEdit().Add(this, &DebugSliderBase::OnEndEdit);
            m_Listening = true;
        }
        (void)min;
        (void)max;
    }

    void UpdateValue(bool isForceUpdate = false) override {
        engine::Slider* slider = m_Slider.Get();
        if (slider == nullptr)
            return;
        T wanted = FromSlider(slider->Value());
        if (m_Getter) {
            const std::optional<T> got = m_Guard.Get(m_Getter, m_Title);
            if (!got)
                return;  // a failed getter leaves the slider as it is
            wanted = *got;
        }
        if constexpr (std::is_floating_point_v<T>) {
            // NaN would never compare equal and slips through the slider's clamp.
            if (!std::isfinite(wanted))
                return;
        }
        if (FromSlider(slider->Value()) != wanted) {
            const float before = slider->Value();
            slider->SetValue(static_cast<float>(wanted));  // reports a change: OnValueChanged
            // A wanted value outside the range may clamp to what the slider already shows; a
            // forced update still owes the label and the setter.
            if (slider->Value() == before && isForceUpdate)
                OnValueChanged(slider->Value());
        } else if (isForceUpdate) {
            OnValueChanged(slider->Value());
        }
    }

    /// The slider moved: the label and the field show the value, then the setter runs.
    virtual void OnValueChanged(float value) = 0;
    /// The entry field's edit ended: a number moves the slider (within its range), anything else
    /// leaves it; either way the field shows the slider's value again.
    virtual void OnEndEdit(const std::string& text) = 0;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Text", m_Text);
        v("m_Slider", m_Slider);
        v("m_InputField", m_InputField);
    }

protected:
    virtual const char* KindName() const = 0;
    /// The slider's value as T (the integer kind truncates).
    virtual T FromSlider(float value) const = 0;

    /// Sets the range without passing the template's value to the setter: the game's value is
    /// not known to the widget yet, and the setter would overwrite it.
    void SetRangeQuietly(float min, float max) {
        engine::Slider* slider = m_Slider.Get();
        if (slider == nullptr)
            return;
        m_Quiet = true;
        // Widen first, so that the slider never sees a minimum above its maximum in between.
        if (min > slider->MaxValue()) {
            slider->SetMaxValue(max);
            slider->SetMinValue(min);
        } else {
            slider->SetMinValue(min);
            slider->SetMaxValue(max);
        }
        m_Quiet = false;
    }

    /// Label "<title>: <value>", the field's text, then the setter.
    void Show(T value) {
        const std::string shown = fmt::format("{}", value);
        if (engine::Text* text = m_Text.Get())
            text->SetText(fmt::format("{}: {}", m_Title, shown));
        if (engine::InputField* field = m_InputField.Get(); field != nullptr && !field->IsFocused())
            field->SetTextWithoutNotify(shown);
        if (m_Setter)
            m_Guard.Set(m_Setter, value, m_Title);
    }

    /// The field shows the slider's value (after a typed value was taken or refused).
    void ShowValueInField() {
        engine::InputField* field = m_InputField.Get();
        engine::Slider* slider = m_Slider.Get();
        if (field != nullptr && slider != nullptr)
            field->SetTextWithoutNotify(fmt::format("{}", FromSlider(slider->Value())));
    }

    void OnDestroy() override {
        if (!m_Listening)
            return;
        if (engine::Slider* slider = m_Slider.Get())
            slider->OnValueChanged().Remove(this, &DebugSliderBase::OnSliderValueChanged);
        if (engine::InputField* field = m_InputField.Get())
            field->OnEndEdit().Remove(this, &DebugSliderBase::OnEndEdit);
        m_Listening = false;
    }

    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::InputField> m_InputField;
    std::string m_Title;
    Getter m_Getter;
    Setter m_Setter;

private:
    void OnSliderValueChanged(float value) {
        if (!m_Quiet)
            OnValueChanged(value);
    }

    bool m_Listening = false;
    bool m_Quiet = false;
    debug_menu_detail::BindingGuard m_Guard;
};

}  // namespace forcerun
