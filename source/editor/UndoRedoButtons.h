#pragma once

#include "ui/Button.h"
#include "ui/DesiredSize.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::vintor
{

/** The undo and redo buttons of the plug-in instance's one undo manager; each is enabled only
    while there is something to undo or redo. */
class UndoRedoButtons : public juce::Component,
                        public ui::DesiredSize,
                        private juce::ChangeListener
{
public:
    explicit UndoRedoButtons (juce::UndoManager& undoManager);
    ~UndoRedoButtons() override;

    void resized() override;
    juce::Rectangle<float> getDesiredSize() override;

    ui::Button& getUndoButton() noexcept { return undoButton; }
    ui::Button& getRedoButton() noexcept { return redoButton; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void refreshEnablement();

    juce::UndoManager& undoManager;
    ui::Button undoButton;
    ui::Button redoButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedoButtons)
};

} // namespace orbo::vintor
