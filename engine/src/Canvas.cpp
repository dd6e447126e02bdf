// Canvas: filled in by its own change.
