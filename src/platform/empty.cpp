// Placeholder for layers that have no module yet.
