// What the user reads aloud while recording a voice sample: Psalm 23:1-3 in each sample language.
export type SampleLanguage = 'pt' | 'en' | 'es' | 'it';

export const SAMPLE_LANGUAGES: SampleLanguage[] = ['pt', 'en', 'es', 'it'];

export const CLONE_READINGS: Record<SampleLanguage, { title: string; text: string }> = {
  pt: {
    title: 'Salmo 23:1-3',
    text: 'O Senhor é o meu pastor; nada me faltará. Deitar-me faz em verdes pastos, guia-me mansamente a águas tranquilas. Refrigera a minha alma; guia-me pelas veredas da justiça, por amor do seu nome.',
  },
  en: {
    title: 'Psalm 23:1-3',
    text: 'The Lord is my shepherd; I shall not want. He maketh me to lie down in green pastures: he leadeth me beside the still waters. He restoreth my soul: he leadeth me in the paths of righteousness for his name’s sake.',
  },
  es: {
    title: 'Salmo 23:1-3',
    text: 'Jehová es mi pastor; nada me faltará. En lugares de delicados pastos me hará yacer; junto a aguas de reposo me pastoreará. Confortará mi alma; me guiará por sendas de justicia por amor de su nombre.',
  },
  it: {
    title: 'Salmo 23:1-3',
    text: 'L’Eterno è il mio pastore, nulla mi mancherà. Egli mi fa giacere in verdeggianti paschi, mi guida lungo le acque chete. Egli mi ristora l’anima, mi conduce per sentieri di giustizia, per amor del suo nome.',
  },
};
