// Blend: filled in by its own change.
