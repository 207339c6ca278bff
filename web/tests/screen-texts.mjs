// The program's own texts the page tests wait for, from the content tables, and
// the checks that find them in a snapshot of the grid.
import { contentLines, textAt, textOf } from './browser.mjs';

export const menuPrompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
export const prefaceHint = contentLines('preface.txt', 'preface.return_hint')[0];
export const glossaryHint = contentLines('glossary.txt', 'glossary.hint')[0];
export const resultPrompt = contentLines('result.txt', 'result.prompt')[0];
export const answerPrompt = contentLines('quiz-prompts.txt', 'quiz.answer_prompt')[1];
export const nextQuestion = contentLines('quiz-prompts.txt', 'quiz.next_question_prompt')[0];
export const diagnosisPrompt = contentLines('diagnosis-menu.txt', 'diagnosis.prompts')[1];
export const closingNote = contentLines('closing.txt', 'closing.note');

export const menuShown = (shot) => textAt(shot, 18, 20, menuPrompt);
// A text anywhere below the first row.
export const anyRow = (text) => (shot) =>
  shot.rows.slice(1).some((_, i) => textOf(shot, i + 1, 1, 80).includes(text.trim()));
